import { describe, expect, it } from "vitest";
import { OFFLINE_ERROR_MESSAGE } from "../../data/connectivity";
import { DEFAULT_ERROR_FALLBACK } from "../../data/errorTranslator";
import { crmErrorTable, translateCrmError } from "./errors";

describe("translateCrmError", () => {
  it.each([
    { message: "permission_denied", text: "Du hast dafür keine Berechtigung." },
    { message: "update failed: lead_not_found", text: "Dieser Lead wurde nicht gefunden — er wurde eventuell bereits entfernt." },
    {
      message: "contact_company_workspace_mismatch",
      text: "Dieser Kontakt gehört zu einem Unternehmen aus einem anderen Arbeitsbereich.",
    },
    { message: 'code "lead_not_found" after permission_denied', text: "Du hast dafür keine Berechtigung." },
    { message: "title_required", text: "Bitte einen Titel eingeben." },
    // Both codes stand as whole words: the one listed first wins, wherever it stands.
    { message: "contact_company_workspace_mismatch (company_workspace_mismatch)", text: "Dieses Unternehmen gehört zu einem anderen Arbeitsbereich." },
    { message: "xcompany_workspace_mismatch", text: DEFAULT_ERROR_FALLBACK },
    { message: "company_workspace_mismatch_2", text: DEFAULT_ERROR_FALLBACK },
    { message: "company_workspace_mismatch2", text: "Dieses Unternehmen gehört zu einem anderen Arbeitsbereich." },
    { message: "ERROR:  last_owner\nCONTEXT: PL/pgSQL", text: "Du bist der letzte Inhaber deiner Organisation. Bitte zuerst einer anderen Person die Inhaber-Rolle geben." },
    { message: "Lead_Not_Found", text: DEFAULT_ERROR_FALLBACK },
    { message: "LEAD_NOT_FOUND", text: DEFAULT_ERROR_FALLBACK },
    { message: "Fehler:lead_not_found.", text: "Dieser Lead wurde nicht gefunden — er wurde eventuell bereits entfernt." },
    { message: "score_out_of_range; note_required; not_authenticated", text: "Du musst angemeldet sein." },
    { message: "constructor", text: DEFAULT_ERROR_FALLBACK },
    { message: "something unknown", text: DEFAULT_ERROR_FALLBACK },
    { message: "", text: DEFAULT_ERROR_FALLBACK },
    { message: null, text: DEFAULT_ERROR_FALLBACK },
    { message: undefined, text: DEFAULT_ERROR_FALLBACK },
    { message: OFFLINE_ERROR_MESSAGE, text: OFFLINE_ERROR_MESSAGE },
  ])("$message", ({ message, text }) => {
    expect(translateCrmError(message)).toBe(text);
  });

  it("keeps the codes in the order that decides between them", () => {
    expect(Object.keys(crmErrorTable)).toEqual([
      "not_authenticated", "permission_denied", "workspace_not_found", "organization_workspace_mismatch",
      "workspace_change_not_allowed", "company_workspace_mismatch", "contact_workspace_mismatch",
      "contact_company_workspace_mismatch", "stage_not_found", "stage_pipeline_mismatch", "pipeline_workspace_mismatch",
      "assignee_not_workspace_member", "assignee_without_crm_access", "score_out_of_range", "lead_not_found", "lead_activities_immutable",
      "company_not_found", "name_required", "company_has_active_leads", "contact_not_found", "value_out_of_range",
      "invalid_status", "note_not_found", "note_required", "task_not_found", "title_required", "last_owner",
    ]);
  });

  it("uses an em dash for leads and en dashes for companies and contacts", () => {
    expect(crmErrorTable.lead_not_found).toContain("\u2014");
    expect([crmErrorTable.company_not_found, crmErrorTable.contact_not_found].every((t) => t?.includes("\u2013"))).toBe(true);
  });
});
