import { describe, expect, it } from "vitest";
import { companyTypeLabel, labelForActivityType, labelForSourceType, stageLabel } from "./labels";

const EN_DASH = "\u2013";

describe("stageLabel", () => {
  it.each([
    { name: "  Proposal Sent  ", label: "Angebot versendet" },
    { name: "READY FOR CONTACT", label: "Bereit für Kontakt" },
    { name: "new", label: "Neu" },
    { name: "Discovery", label: "Discovery" },
    { name: " Discovery ", label: " Discovery " },
    { name: "proposal_sent", label: "proposal_sent" },
    { name: "constructor", label: "constructor" },
    { name: "", label: EN_DASH },
    { name: "   ", label: EN_DASH },
    { name: null, label: EN_DASH },
    { name: undefined, label: EN_DASH },
  ])("$name → $label", ({ name, label }) => {
    expect(stageLabel(name)).toBe(label);
  });
});

describe("companyTypeLabel", () => {
  it.each([
    { value: "Sport_Club", label: "Sportverein" },
    { value: " sports_club ", label: "Sportverein" },
    { value: "federation", label: "Verband" },
    { value: "Sportverein", label: "Sportverein" },
    { value: "  Stadtwerke  ", label: "Stadtwerke" },
    { value: "toString", label: "toString" },
    { value: "   ", label: null },
    { value: "", label: null },
    { value: null, label: null },
  ])("$value → $label", ({ value, label }) => {
    expect(companyTypeLabel(value)).toBe(label);
  });
});

describe("labelForSourceType", () => {
  it.each([
    { code: "referral", label: "Empfehlung" },
    { code: "REFERRAL", label: "Empfehlung" },
    { code: "Cold_Outreach", label: "Kaltakquise" },
    { code: "kesto", label: "KESTO" },
    { code: "unknown", label: "Unbekannt" },
    { code: "newsletter", label: "newsletter" },
    { code: "__proto__", label: "__proto__" },
    { code: "", label: "Unbekannt" },
    { code: null, label: "Unbekannt" },
    { code: undefined, label: "Unbekannt" },
  ])("$code → $label", ({ code, label }) => {
    expect(labelForSourceType(code)).toBe(label);
  });
});

describe("labelForActivityType", () => {
  it.each([
    { type: "NOTE", label: "Notiz" },
    { type: "DOCUMENT_ADDED", label: "Dokument" },
    { type: "COMPANY_UPDATED", label: "Unternehmen geändert" },
    { type: "note", label: "note" },
    { type: "MEETING_HELD", label: "MEETING_HELD" },
    { type: "hasOwnProperty", label: "hasOwnProperty" },
  ])("$type → $label", ({ type, label }) => {
    expect(labelForActivityType(type)).toBe(label);
  });
});
