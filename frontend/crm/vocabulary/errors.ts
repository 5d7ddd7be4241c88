// The CRM's error texts: backend error codes to German messages. The table's order decides which
// code wins when a message holds several. The e-mail suggestions and mailboxes use it as well.
import { createErrorTranslator, LINK_ERROR_TEXTS, type ErrorCodeTable } from "../../data/errorTranslator";

export const crmErrorTable: ErrorCodeTable = {
  not_authenticated: "Du musst angemeldet sein.",
  permission_denied: "Du hast dafür keine Berechtigung.",
  workspace_not_found: "Dieser Arbeitsbereich wurde nicht gefunden.",
  organization_workspace_mismatch: "Dieser Arbeitsbereich gehört nicht zu deiner Organisation.",
  workspace_change_not_allowed: "Der Arbeitsbereich eines Eintrags kann nachträglich nicht geändert werden.",
  company_workspace_mismatch: "Dieses Unternehmen gehört zu einem anderen Arbeitsbereich.",
  contact_workspace_mismatch: "Dieser Kontakt gehört zu einem anderen Arbeitsbereich.",
  contact_company_workspace_mismatch: "Dieser Kontakt gehört zu einem Unternehmen aus einem anderen Arbeitsbereich.",
  stage_not_found: "Diese Pipeline-Stufe wurde nicht gefunden.",
  stage_pipeline_mismatch: "Diese Stufe gehört nicht zur Pipeline dieses Leads.",
  pipeline_workspace_mismatch: "Diese Pipeline gehört zu einem anderen Arbeitsbereich.",
  assignee_not_workspace_member: "Diese Person ist kein aktives Mitglied dieses Arbeitsbereichs.",
  assignee_without_crm_access: "Diese Person darf die Leads dieses Arbeitsbereichs nicht sehen.",
  score_out_of_range: "Der Score muss zwischen 0 und 100 liegen.",
  lead_not_found: LINK_ERROR_TEXTS.lead_not_found,
  lead_activities_immutable: "Timeline-Einträge können nicht geändert oder gelöscht werden.",
  company_not_found: LINK_ERROR_TEXTS.company_not_found,
  name_required: "Bitte einen Namen eingeben.",
  company_has_active_leads:
    "Das Unternehmen hat noch aktive oder pausierte Leads. Bitte diese zuerst abschließen oder deaktivieren.",
  contact_not_found: LINK_ERROR_TEXTS.contact_not_found,
  value_out_of_range: "Bitte einen gültigen Betrag eingeben.",
  invalid_status: "Dieser Status ist nicht möglich.",
  note_not_found: "Diese Notiz wurde nicht gefunden.",
  note_required: "Bitte einen Text für die Notiz eingeben.",
  task_not_found: "Diese Aufgabe wurde nicht gefunden.",
  title_required: "Bitte einen Titel eingeben.",
  last_owner: "Du bist der letzte Inhaber deiner Organisation. Bitte zuerst einer anderen Person die Inhaber-Rolle geben.",
};

/** The German message for a backend error message of a CRM call. */
export const translateCrmError = createErrorTranslator(crmErrorTable);
