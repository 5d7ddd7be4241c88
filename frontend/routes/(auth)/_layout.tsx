import { AuthLayout } from "../../backend/screens/AuthLayout";

export default AuthLayout;
