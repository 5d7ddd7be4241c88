import { ForgotPasswordScreen } from "../../auth";

export default ForgotPasswordScreen;
