// German texts for the team functions' error codes.
import { createErrorTranslator } from "../../data";

export const TEAM_ERROR_TEXTS = {
  not_authenticated: "Du musst angemeldet sein.",
  permission_denied: "Du hast dafür keine Berechtigung.",
  invalid_bootstrap: "Diese Aktion ist in diesem Zustand nicht möglich.",
  not_org_admin: "Nur Inhaber oder Administratoren dürfen das.",
  only_owner_manages_owner: "Nur ein Inhaber darf Inhaber-Rechte vergeben oder entziehen.",
  only_owner_invites_owner: "Nur ein Inhaber darf jemanden als Inhaber einladen.",
  self_escalation_denied: "Du kannst dir selbst keine höheren Rechte geben.",
  self_role_change_denied: "Du kannst deine eigene Rolle nicht ändern.",
  cannot_modify_higher_role: "Diese Person hat eine höhere Rolle als du — das kannst du nicht ändern.",
  last_owner_protected: "Der letzte Inhaber kann nicht entfernt oder deaktiviert werden.",
  not_allowed_to_manage_workspace_members: "Du darfst die Mitglieder dieses Arbeitsbereichs nicht verwalten.",
  // The backend refuses an invitation to something that is no e-mail address; the form sends any text.
  invalid_email_address: "Bitte eine gültige E-Mail-Adresse eingeben.",
} as const;

export const translateTeamError = createErrorTranslator(TEAM_ERROR_TEXTS);

/** The text a failed action shows: the thrown error's message, or a generic one for anything else. */
export function failureText(error: unknown): string {
  return error instanceof Error ? error.message : "Unbekannter Fehler.";
}
