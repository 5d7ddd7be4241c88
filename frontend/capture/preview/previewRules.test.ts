import { describe, expect, it } from "vitest";
import type { QuickCaptureEntry } from "../types";
import { canApplyEdit, editChanges, entryDetailLine, entryMetaLine, entryWarning, previewHeading, saveOutcomeText, withCompany, type PendingEdit } from "./previewRules";

const entry = (fields: Partial<QuickCaptureEntry> & Pick<QuickCaptureEntry, "type">): QuickCaptureEntry => ({ id: "e", rawText: "roh", title: "Titel", ...fields });
const NOW = new Date(2026, 2, 2, 10, 0);

describe("preview heading", () => {
  it.each([
    [0, "0 Einträge erkannt"],
    [1, "1 Eintrag erkannt"],
    [3, "3 Einträge erkannt"],
  ])("%s entries", (n, text) => expect(previewHeading(n)).toBe(text));
});

describe("entry rows", () => {
  it.each([
    [entry({ type: "unclear", reasonUnclear: 'Keine Berechtigung für "lead" in diesem Arbeitsbereich.' }), 'Keine Berechtigung für "lead" in diesem Arbeitsbereich.'],
    [entry({ type: "unclear" }), "Bitte Typ wählen."],
    [entry({ type: "note" }), "Bitte einen Lead zuordnen."],
    [entry({ type: "document", matchedCompanyId: "c" }), "Bitte einen Lead zuordnen."],
    [entry({ type: "event" }), "Bitte Datum ergänzen."],
    [entry({ type: "event", resolvedStartAt: "2026-03-03T09:00:00.000Z" }), undefined],
    [entry({ type: "note", matchedLeadId: "l" }), undefined],
    [entry({ type: "task" }), undefined],
  ])("warning of %j", (e, warning) => expect(entryWarning(e)).toBe(warning));

  it("meta line: type, the date marked as estimated, and the link", () => {
    const start = new Date(2026, 2, 3, 9, 30).toISOString();
    expect(entryMetaLine(entry({ type: "event", resolvedStartAt: start, isDateAmbiguous: true, matchedLeadName: "Albers", matchedCompanyName: "X" }))).toBe(
      "Termin · Di., 03.03., 09:30 (geschätzt) · → Albers",
    );
    expect(entryMetaLine(entry({ type: "task", matchedCompanyName: "Hansen GmbH" }))).toBe("Aufgabe · → Hansen GmbH");
    expect(entryMetaLine(entry({ type: "note", matchedLeadId: "l" }))).toBe("Notiz · → Lead verknüpft");
  });

  it.each([
    [entry({ type: "document", documentSummary: "Angebot", attachment: { storagePath: "p", fileName: "a.pdf", mimeType: "application/pdf", sizeBytes: 1 } }), "Angebot"],
    [entry({ type: "document", attachment: { storagePath: "p", fileName: "a.pdf", mimeType: "application/pdf", sizeBytes: 1 } }), "a.pdf"],
    [entry({ type: "note", description: "Beschreibung" }), "Beschreibung"],
    [entry({ type: "note" }), "roh"],
    [entry({ type: "note", rawText: "Titel" }), undefined],
    [entry({ type: "task", description: "Mehr" }), "Mehr"],
    [entry({ type: "task" }), undefined],
  ])("detail line of %j", (e, detail) => expect(entryDetailLine(e)).toBe(detail));
});

describe("entry editor", () => {
  const pending = (fields: Partial<PendingEdit>): PendingEdit => ({ title: "Titel", type: "task", dateText: "", ...fields });

  it.each([
    ["a task without date", pending({}), true],
    ["a blank title", pending({ title: "  " }), false],
    ["an unreadable date", pending({ dateText: "irgendwann" }), false],
    ["a task with a date", pending({ dateText: "03.03.2026 14:30" }), true],
    ["an appointment without date", pending({ type: "event" }), false],
    ["an appointment with a date", pending({ type: "event", dateText: "morgen 14 Uhr" }), true],
    ["a note without lead", pending({ type: "note" }), false],
    ["a note with lead", pending({ type: "note", leadId: "l" }), true],
    ["a document with lead", pending({ type: "document", leadId: "l" }), true],
    ["a note that kept an unreadable date from before", pending({ type: "note", leadId: "l", dateText: "xx" }), false],
    ["an idea", pending({ type: "idea" }), true],
  ])("%s: %s", (_name, p, enabled) => expect(canApplyEdit(p, NOW)).toBe(enabled));

  it("hands over a cleared date as removed and never marks an edited date as estimated", () => {
    expect(editChanges(pending({ title: " Neu " }), NOW)).toEqual({
      title: "Neu",
      type: "task",
      resolvedStartAt: undefined,
      isDateAmbiguous: false,
      matchedCompanyId: undefined,
      matchedCompanyName: undefined,
      matchedLeadId: undefined,
      matchedLeadName: undefined,
    });
    expect(editChanges(pending({ dateText: "03.03.2026 14:30" }), NOW).resolvedStartAt).toBe(new Date(2026, 2, 3, 14, 30).toISOString());
  });

  it("choosing another company clears the lead; the same company keeps it", () => {
    const linked = pending({ companyId: "c1", companyName: "A", leadId: "l1", leadName: "A" });
    expect(withCompany(linked, { id: "c1", name: "A" })).toBe(linked);
    expect(withCompany(linked, { id: "c2", name: "B" })).toEqual({ title: "Titel", type: "task", dateText: "", companyId: "c2", companyName: "B" });
  });
});

describe("what a save that left entries behind says", () => {
  const saved = { status: "saved" } as const;
  const failed = { status: "failed" } as const;
  it.each([
    [[saved, saved], null],
    [[saved, failed, saved], "2 von 3 Einträgen gespeichert. Die übrigen stehen noch hier."],
    [[failed, failed], "Keiner der 2 Einträge wurde gespeichert."],
    [[failed], "Der Eintrag wurde nicht gespeichert."],
  ])("%j", (results, text) => expect(saveOutcomeText(results)).toBe(text));
});
