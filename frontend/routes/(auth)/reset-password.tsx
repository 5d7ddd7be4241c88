import { ResetPasswordScreen } from "../../backend/screens/ResetPasswordScreen";

export default ResetPasswordScreen;
