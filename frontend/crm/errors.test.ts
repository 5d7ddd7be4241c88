import { describe, expect, it } from "vitest";
import { OFFLINE_ERROR_MESSAGE } from "../backend/connectivity";
import { DEFAULT_ERROR_FALLBACK } from "../backend/errorTranslator";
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
    { message: "something unknown", text: DEFAULT_ERROR_FALLBACK },
    { message: "", text: DEFAULT_ERROR_FALLBACK },
    { message: OFFLINE_ERROR_MESSAGE, text: OFFLINE_ERROR_MESSAGE },
  ])("$message", ({ message, text }) => {
    expect(translateCrmError(message)).toBe(text);
  });

  it("uses an em dash for leads and en dashes for companies and contacts", () => {
    expect(crmErrorTable.lead_not_found).toContain("\u2014");
    expect([crmErrorTable.company_not_found, crmErrorTable.contact_not_found].every((t) => t?.includes("\u2013"))).toBe(true);
  });
});
