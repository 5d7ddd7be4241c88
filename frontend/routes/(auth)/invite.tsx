import { InviteScreen } from "../../auth/screens/InviteScreen";

export default InviteScreen;
