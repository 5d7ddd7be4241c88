import { NoOrganizationScreen } from "../../auth";

export default NoOrganizationScreen;
