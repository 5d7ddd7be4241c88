import { InviteScreen } from "../../backend/screens/InviteScreen";

export default InviteScreen;
