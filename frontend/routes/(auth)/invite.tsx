import { InviteScreen } from "../../auth";

export default InviteScreen;
