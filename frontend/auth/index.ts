// The screens before the signed-in area (sign-in, password reset, invitation, no organization) and
// the acceptance of invitations. Other features import it only through here.
export { acceptInvitation, translateInvitationError, type AcceptInvitationResult } from "./invitationApi";
export { useAcceptInvitation } from "./useAcceptInvitation";
export { LEGAL_LINKS, SUPPORT_EMAIL } from "./legalLinks";
export { PASSWORD_MISMATCH } from "./passwordTexts";
export { AuthLayout } from "./screens/AuthLayout";
export { SignInScreen } from "./screens/SignInScreen";
export { ForgotPasswordScreen } from "./screens/ForgotPasswordScreen";
export { ResetPasswordScreen } from "./screens/ResetPasswordScreen";
export { InviteScreen } from "./screens/InviteScreen";
export { NoOrganizationScreen } from "./screens/NoOrganizationScreen";
