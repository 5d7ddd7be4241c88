import { describe, expect, it } from "vitest";
import { describeActivity } from "./describeActivity";

describe("describeActivity", () => {
  it.each([
    { type: "STATUS_CHANGED", text: "ACTIVE → WON", described: "Aktiv → Gewonnen" },
    { type: "STATUS_CHANGED", text: "Status von ON_HOLD auf DO_NOT_CONTACT (Kunde: LOST)", described: "Status von Pausiert auf Nicht kontaktieren (Kunde: Verloren)" },
    { type: "STATUS_CHANGED", text: "WONDER, LOST_X, XACTIVE, ACTIVE1, ACTIVEä", described: "WONDER, LOST_X, XACTIVE, ACTIVE1, ACTIVEä" },
    { type: "STATUS_CHANGED", text: "active → won", described: "active → won" },
    { type: "STAGE_CHANGED", text: "new→qualified", described: "Neu → Qualifiziert" },
    { type: "STAGE_CHANGED", text: "Proposal Sent → Negotiation → Discovery", described: "Angebot versendet → Verhandlung → Discovery" },
    { type: "STAGE_CHANGED", text: " → won", described: "\u2013 → Gewonnen" },
    { type: "STAGE_CHANGED", text: "qualified", described: "qualified" },
    { type: "VALUE_CHANGED", text: "null → 12500", described: "\u2013 → 12.500\u00a0€" },
    { type: "VALUE_CHANGED", text: "1000.5 → abc", described: "1.000,50\u00a0€ → abc" },
    { type: "VALUE_CHANGED", text: "→ 1e3", described: "\u2013 → 1.000\u00a0€" },
    { type: "VALUE_CHANGED", text: "-5.25→+.5", described: "-5,25\u00a0€ → 0,50\u00a0€" },
    { type: "VALUE_CHANGED", text: "1,5 → 1e999", described: "1,5 → 1e999" },
    { type: "VALUE_CHANGED", text: "12500", described: "12500" },
    { type: "NOTE", text: "ACTIVE → WON", described: "ACTIVE → WON" },
    { type: "STATUS_CHANGED", text: "", described: "" },
    { type: "STAGE_CHANGED", text: null, described: null },
  ])("$type: $text", ({ type, text, described }) => {
    expect(describeActivity(type, text)).toBe(described);
  });
});
