import { describe, expect, it } from "vitest";
import type { Tone } from "../../ui/kit";
import { pickerLabel, pickerSubtitle, timelineEntryTitle, timelineStripeTone } from "./timelineRules";

describe("a timeline entry's title", () => {
  it.each([
    ["a note with its title", "NOTE", "Rückruf vereinbart", "Rückruf vereinbart"],
    ["a note without a title", "NOTE", null, "Notiz"],
    ["a note with a blank title", "NOTE", "  ", "Notiz"],
    ["a document with its file name", "DOCUMENT_ADDED", "Angebot.pdf", "Angebot.pdf"],
    ["a document without a title", "DOCUMENT_ADDED", "", "Dokument"],
    ["a stage change, whatever its title", "STAGE_CHANGED", "Stage moved", "Stufe geändert"],
    ["a status change", "STATUS_CHANGED", "Status", "Status geändert"],
    ["the next step's entry", "LEAD_UPDATED", "Nächster Schritt", "Lead aktualisiert"],
    ["an unknown type with a title", "FOO", "Etwas", "Etwas"],
    ["an unknown type without one", "FOO", null, "FOO"],
    ["a type named like an object property", "constructor", null, "constructor"],
  ])("%s", (_, activityType, title, expected) => {
    expect(timelineEntryTitle({ activity_type: activityType, title })).toBe(expected);
  });
});

describe("a timeline entry's stripe", () => {
  it.each<[string, Tone]>([
    ["LEAD_CREATED", "success"],
    ["STAGE_CHANGED", "info"],
    ["ASSIGNEE_CHANGED", "info"],
    ["SCORE_CHANGED", "accent"],
    ["STATUS_CHANGED", "warning"],
    ["CONTACT_LINKED", "neutral"],
    ["COMPANY_LINKED", "neutral"],
    ["NOTE", "accent"],
    ["PHONE_CALL", "accent"],
    ["DOCUMENT_ADDED", "accent"],
    ["VALUE_CHANGED", "success"],
    ["COMPANY_UPDATED", "neutral"],
    ["LEAD_UPDATED", "neutral"],
    ["FOO", "neutral"],
    ["toString", "neutral"],
  ])("%s is %s", (type, tone) => {
    expect(timelineStripeTone(type)).toBe(tone);
  });
});

describe("a lead in the note flow's picker", () => {
  it.each([
    ["with a score", { score: 87, companies: { name: "Hansa Sportpark GmbH" } }, "Hansa Sportpark GmbH", "Score 87"],
    ["with a score of 0", { score: 0, companies: { name: "Kiel" } }, "Kiel", "Score 0"],
    ["without a score", { score: null, companies: { name: "Kiel" } }, "Kiel", undefined],
    ["without a company name", { score: null, companies: { name: "" } }, "Unbekanntes Unternehmen", undefined],
  ])("%s", (_, lead, label, subtitle) => {
    expect([pickerLabel(lead), pickerSubtitle(lead)]).toEqual([label, subtitle]);
  });
});
