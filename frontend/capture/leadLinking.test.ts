import { describe, expect, it } from "vitest";

import { findReferencedLead, linkEntriesToLeads, normalizeForMatching } from "./leadLinking";
import type { LeadReference, QuickCaptureEntry } from "./types";

const lead = (leadId: string, companyName: string, companyId = `c-${leadId}`): LeadReference => ({ leadId, companyId, companyName });
const entry = (type: QuickCaptureEntry["type"], rawText: string, extra: Partial<QuickCaptureEntry> = {}): QuickCaptureEntry => ({
  id: `e-${rawText}`,
  type,
  rawText,
  title: rawText,
  ...extra,
});

describe("normalizeForMatching", () => {
  it.each<[string, string]>([
    ["  Müller & Söhne GmbH ", "muller sohne gmbh"],
    ["Straße", "straße"],
    ["ＡＢＣ–Bau", "abc bau"],
    ["Café 24/7", "cafe 24 7"],
  ])("%j", (text, normalized) => expect(normalizeForMatching(text)).toBe(normalized));
});

describe("findReferencedLead", () => {
  const leads = [lead("1", "Hansa"), lead("2", "Hansa Sportpark"), lead("3", "Süd AG"), lead("4", "Große Bau"), lead("5", "BMW")];
  it.each<[string, string | null]>([
    ["Angebot an hansa schicken", "1"],
    ["Termin beim Hansa Sportpark", "2"],
    ["Hansas Angebot", null],
    ["Rechnung an Sud AG", "3"],
    ["Grosse Bau anrufen", null],
    ["Große Bau anrufen", "4"],
    ["BMW anrufen", null],
  ])("%j", (text, leadId) => {
    expect(findReferencedLead(entry("task", text), leads)?.leadId ?? null).toBe(leadId);
  });

  it("searches the hint, title, raw text and description, first of equal lengths wins", () => {
    const twins = [lead("a", "Nord Bau"), lead("b", "Nord-Bau")];
    expect(findReferencedLead(entry("task", "x", { description: "für nord bau" }), twins)?.leadId).toBe("a");
  });
});

describe("linkEntriesToLeads", () => {
  const leads = [lead("1", "Hansa"), lead("2", "Nordlicht", "")];

  it("links every task, appointment, note and document to the one lead a capture names", () => {
    const out = linkEntriesToLeads(
      [entry("task", "Hansa anrufen"), entry("event", "Termin morgen"), entry("idea", "Idee"), entry("document", "a.pdf")],
      leads,
    );
    expect(out.map((e) => e.matchedLeadId)).toEqual(["1", "1", undefined, "1"]);
    expect(out[1]).toMatchObject({ matchedLeadName: "Hansa", matchedCompanyId: "c-1", matchedCompanyName: "Hansa" });
  });

  it("leaves entries without their own reference alone when two leads are named", () => {
    const out = linkEntriesToLeads([entry("task", "Hansa anrufen"), entry("task", "Nordlicht mailen"), entry("note", "Notiz")], leads);
    expect(out.map((e) => e.matchedLeadId)).toEqual(["1", "2", undefined]);
  });

  it("turns a proposed lead naming an existing one into a note on it, keeping a company id of its own", () => {
    const [note, stays] = linkEntriesToLeads(
      [
        entry("lead", "Nordlicht hat neuen Standort", { matchedCompanyId: "own", reasonUnclear: "x" }),
        entry("lead", "Neuer Kunde Kieler Bau"),
      ],
      leads,
    );
    expect(note).toEqual({
      id: "e-Nordlicht hat neuen Standort",
      type: "note",
      title: "Notiz: Nordlicht",
      rawText: "Nordlicht hat neuen Standort",
      description: "Nordlicht hat neuen Standort",
      matchedLeadId: "2",
      matchedLeadName: "Nordlicht",
      matchedCompanyId: "own",
      matchedCompanyName: "Nordlicht",
    });
    expect(stays?.type).toBe("lead");
  });

  it("counts already linked entries when looking for the single lead, but does not link by them alone", () => {
    const linked = entry("task", "x", { matchedLeadId: "1" });
    expect(linkEntriesToLeads([linked, entry("task", "y")], leads)[1]?.matchedLeadId).toBeUndefined();
    expect(linkEntriesToLeads([linked, entry("task", "Nordlicht"), entry("task", "y")], leads)[2]?.matchedLeadId).toBeUndefined();
    expect(linkEntriesToLeads([entry("task", "y")], [])).toEqual([entry("task", "y")]);
  });
});
