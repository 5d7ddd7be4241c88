import { NoOrganizationScreen } from "../../backend/screens/NoOrganizationScreen";

export default NoOrganizationScreen;
