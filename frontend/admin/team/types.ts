// The records of the team screens.

/** One member of the organization as the team screen shows it. */
export interface OrgMember {
  userId: string;
  fullName: string | null;
  email: string | null;
  orgRoleKey: string;
  /** "active" counts as active, every other value as inactive. */
  orgStatus: string;
  /** Every workspace membership row of the user in the organization's workspaces, whatever its status. */
  workspaceRoles: MemberWorkspaceRole[];
}

export interface MemberWorkspaceRole {
  workspaceId: string;
  /** "Unbekannt" when the workspace is not in the caller's list. */
  workspaceName: string;
  roleKey: string;
  status: string;
}

/** A row of the backend table invitations (all columns are read; these are the ones used). */
export interface Invitation {
  id: string;
  email: string;
  expires_at: string;
  organization_id: string;
  status: string;
  created_at: string;
  [column: string]: unknown;
}

export interface CreateInvitationInput {
  email: string;
  /** Absent when the name field was empty. */
  fullName?: string;
  orgRoleKey: string;
  /** In the order in which the user selected them. */
  workspaceIds: string[];
}

export interface CreateInvitationResult {
  ok: boolean;
  error?: string;
  token: string;
  /** False when the backend could not send the invitation e-mail; a missing value counts as sent. */
  email_sent?: boolean;
}

/** The input of the invitation texts. */
export interface InvitationMessage {
  token: string;
  recipientName: string;
  inviterEmail?: string | null;
  organizationName?: string | null;
  workspaceNames: string[];
}

/** A workspace as the team functions are told about it. */
export interface NamedWorkspace {
  id: string;
  name: string;
}
