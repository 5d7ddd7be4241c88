// Team, invitations and workspaces: data functions, queries, texts and screens.
export * from "./types";
export * from "./invitationTexts";
export * from "./teamApi";
export * from "./teamQueries";
export { translateTeamError, TEAM_ERROR_TEXTS } from "./teamErrors";
export { TeamScreen } from "./TeamScreen";
export { InviteMemberSheet, type InviteMemberSheetProps } from "./InviteMemberSheet";
export { MemberActionsSheet, type MemberActionsSheetProps } from "./MemberActionsSheet";
export { WorkspacesScreen } from "./WorkspacesScreen";
export { WorkspaceTile, type WorkspaceTileProps } from "./WorkspaceTile";
export { WorkspaceMembersSheet, type WorkspaceMembersSheetProps } from "./WorkspaceMembersSheet";
