export { AuthLayout } from "./AuthLayout";
export { SignInScreen } from "./SignInScreen";
export { ForgotPasswordScreen } from "./ForgotPasswordScreen";
export { ResetPasswordScreen } from "./ResetPasswordScreen";
export { InviteScreen } from "./InviteScreen";
export { NoOrganizationScreen } from "./NoOrganizationScreen";
export {
  acceptInvitation,
  translateInvitationError,
  useAcceptInvitation,
  LEGAL_LINKS,
  SUPPORT_EMAIL,
  type AcceptInvitationResult,
} from "./invitations";
