import { describe, expect, it } from "vitest";
import { dateInputToIso } from "../../ui/dates";
import type { LeadStatus } from "../types";
import {
  closingButtons,
  followUpPill,
  nextActionSubmission,
  parseScoreInput,
  SCORE_RANGE_ERROR,
  scoreForm,
  shortGermanDate,
  shortGermanDateTime,
  VALUE_INPUT_ERROR,
  VALUE_TOO_LARGE_ERROR,
  valueForm,
  valueInputText,
} from "./leadRules";

const NOW = new Date(2026, 0, 15, 10, 0);
const yesterday = new Date(2026, 0, 14, 12, 0).toISOString();
const tomorrow = new Date(2026, 0, 16, 12, 0).toISOString();

describe("the header's follow-up pill", () => {
  it.each<[string, LeadStatus, string | null, string | null, string | null]>([
    ["active without a next step", "ACTIVE", null, null, "Kein nächster Schritt"],
    ["active, due yesterday", "ACTIVE", "Anrufen", yesterday, "Nachfassen überfällig"],
    ["active, due tomorrow", "ACTIVE", "Anrufen", tomorrow, null],
    ["active, undated", "ACTIVE", "Anrufen", null, null],
    ["won without a next step", "WON", null, null, null],
    ["paused and overdue", "ON_HOLD", "Anrufen", yesterday, null],
  ])("%s", (_, status, nextAction, nextActionAt, label) => {
    expect(followUpPill({ status, next_action: nextAction, next_action_at: nextActionAt }, NOW)?.label ?? null).toBe(label);
  });

  it("warns in the warning tone and is overdue in the danger tone", () => {
    expect(followUpPill({ status: "ACTIVE", next_action: null, next_action_at: null }, NOW)?.tone).toBe("warning");
    expect(followUpPill({ status: "ACTIVE", next_action: "x", next_action_at: yesterday }, NOW)?.tone).toBe("danger");
  });
});

describe("the closing buttons", () => {
  it("offer won, lost and pause for an active lead", () => {
    expect(closingButtons("ACTIVE").map((b) => [b.label, b.kind === "status" ? b.status : "sheet"])).toEqual([
      ["Gewonnen", "WON"],
      ["Verloren", "sheet"],
      ["Pausieren", "ON_HOLD"],
    ]);
  });

  it.each<LeadStatus>(["ON_HOLD", "WON", "LOST", "DO_NOT_CONTACT"])("offer only reactivation for %s", (status) => {
    expect(closingButtons(status)).toEqual([{ kind: "status", status: "ACTIVE", label: "Wieder aktivieren", variant: "secondary" }]);
  });
});

describe("the score input", () => {
  it.each([
    ["100", 100],
    ["0", 0],
    [" 42 ", 42],
    ["007", 7],
    ["101", null],
    ["-1", null],
    ["7.5", null],
    ["1e2", null],
    ["0x10", null],
    ["", null],
    ["abc", null],
  ])("%j reads as %s", (text, score) => {
    expect(parseScoreInput(text)).toBe(score);
  });

  it.each([
    ["an empty score: no error, no save", "", "Grund", null, false],
    ["an invalid score: the range error", "101", "Grund", SCORE_RANGE_ERROR, false],
    ["a valid score without a reason", "80", "  ", null, false],
    ["a valid score with a reason", "80", "Budget da", null, true],
  ])("%s", (_, scoreText, reason, error, canSave) => {
    expect(scoreForm(scoreText, reason, false)).toMatchObject({ error, canSave });
  });

  it("cannot save while a save runs", () => {
    expect(scoreForm("80", "Grund", true).canSave).toBe(false);
  });
});

describe("the value input", () => {
  it.each([
    ["12.500", 12500],
    ["12,5", 12.5],
    ["1.234", 1234],
    ["", null],
  ])("%j saves %s", (text, amount) => {
    expect(valueForm(text)).toMatchObject({ valid: true, amount });
  });

  it("names the stored amount in its hint, and has none for an empty text", () => {
    expect(valueForm("12.500")).toEqual({ valid: true, amount: 12500, hint: "Wird gespeichert als 12.500\u00a0€." });
    expect(valueForm("  ")).toEqual({ valid: true, amount: null, hint: null });
  });

  it("refuses an unreadable text", () => {
    expect(valueForm("abc")).toEqual({ valid: false, error: VALUE_INPUT_ERROR });
  });

  it.each([
    ["999.999.999.999,99", { valid: true, amount: 999_999_999_999.99, hint: "Wird gespeichert als 999.999.999.999,99\u00a0€." }],
    ["1.000.000.000.000", { valid: false, error: VALUE_TOO_LARGE_ERROR }],
    ["99999999999999999999", { valid: false, error: VALUE_TOO_LARGE_ERROR }],
    ["9".repeat(400), { valid: false, error: VALUE_TOO_LARGE_ERROR }],
  ])("promises only what the backend stores: %j", (text, form) => {
    expect(valueForm(text)).toEqual(form);
  });

  it("names the largest value in its refusal", () => {
    expect(VALUE_TOO_LARGE_ERROR).toBe("Der Betrag darf höchstens 999.999.999.999,99\u00a0€ sein.");
  });

  it.each([
    [12500.5, "12500,5"],
    [12500, "12500"],
    [null, ""],
  ])("starts from %s as %j", (value, text) => {
    expect(valueInputText(value)).toBe(text);
  });
});

describe("the next-step submission", () => {
  const stored = new Date(2026, 0, 20, 9, 30).toISOString();

  it.each([
    ["a step without a date", " Rückruf ", "", null, { nextAction: "Rückruf", nextActionAt: null }],
    ["the stored date unchanged keeps its time of day", "Rückruf", "20.01.2026", stored, { nextAction: "Rückruf", nextActionAt: stored }],
    ["a new date is noon of that day", "Rückruf", "21.01.2026", stored, { nextAction: "Rückruf", nextActionAt: dateInputToIso("21.01.2026", NOW) }],
    ["the date removed", "Rückruf", " ", stored, { nextAction: "Rückruf", nextActionAt: null }],
  ])("%s", (_, action, date, current, expected) => {
    expect(nextActionSubmission(action, date, current, NOW)).toEqual(expected);
  });

  it.each([
    ["no step", "  ", "21.01.2026"],
    ["an unreadable date", "Rückruf", "32.13."],
  ])("cannot be saved with %s", (_, action, date) => {
    expect(nextActionSubmission(action, date, null, NOW)).toBeNull();
  });

  it("stores a new date at local noon", () => {
    const sent = nextActionSubmission("Rückruf", "21.01.2026", null, NOW);
    expect(new Date(sent!.nextActionAt!).getHours()).toBe(12);
  });
});

describe("German short dates", () => {
  it("have no leading zeros in the date and two digits in the time", () => {
    const iso = new Date(2026, 0, 5, 9, 5).toISOString();
    expect([shortGermanDate(iso), shortGermanDateTime(iso)]).toEqual(["5.1.2026", "5.1.2026 09:05"]);
  });
});
