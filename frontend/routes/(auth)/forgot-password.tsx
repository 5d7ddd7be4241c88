import { ForgotPasswordScreen } from "../../backend/screens/ForgotPasswordScreen";

export default ForgotPasswordScreen;
