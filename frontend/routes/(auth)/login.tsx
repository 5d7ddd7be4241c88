import { SignInScreen } from "../../backend/screens/SignInScreen";

export default SignInScreen;
