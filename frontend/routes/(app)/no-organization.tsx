import { NoOrganizationScreen } from "../../auth/screens/NoOrganizationScreen";

export default NoOrganizationScreen;
