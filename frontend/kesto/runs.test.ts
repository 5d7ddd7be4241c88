import { describe, expect, it } from "vitest";
import { formatMoney, formatWholeEuros, parseAmount } from "./money";
import { runsRefetchInterval } from "./kestoQueries";
import { isRunActive, runStatusPill } from "./runs";
import { translateKestoError } from "./kestoErrors";
import type { MissionRun } from "./types";

describe("isRunActive", () => {
  it.each<[string | null | undefined, boolean]>([
    ["queued", true],
    ["pending", true],
    ["running", true],
    ["RUNNING", true],
    ["in_progress", true],
    ["started", true],
    ["completed", false],
    ["failed", false],
    ["budget_exceeded", false],
    ["", false],
    [null, false],
    [undefined, false],
  ])("%j → %j", (status, active) => expect(isRunActive(status)).toBe(active));
});

describe("runStatusPill", () => {
  it.each([
    ["Running", "Läuft", "accent"],
    ["queued", "Wartet", "neutral"],
    ["succeeded", "Fertig", "success"],
    ["budget_exceeded", "Budget erreicht", "danger"],
    ["weird_state", "weird_state", "neutral"],
    [null, "—", "neutral"],
  ])("%j", (status, label, tone) => expect(runStatusPill(status)).toEqual({ label, tone }));
});

describe("runsRefetchInterval", () => {
  const run = (status: string | null) => ({ status }) as MissionRun;
  it.each<[MissionRun[] | undefined, number | false]>([
    [undefined, false],
    [[], false],
    [[run("completed"), run(null)], false],
    [[run("completed"), run("QUEUED")], 5000],
  ])("%j", (runs, interval) => expect(runsRefetchInterval(runs)).toBe(interval));
});

describe("money", () => {
  it.each([
    [1234.5, "1.234,50\u00a0€"],
    [0, "0,00\u00a0€"],
    [18, "18,00\u00a0€"],
    [0.005, "0,01\u00a0€"],
    [1234567.891, "1.234.567,89\u00a0€"],
    [1.005, "1,01\u00a0€"],
  ])("formatMoney(%j)", (value, text) => expect(formatMoney(value)).toBe(text));

  it.each<[number | null, string]>([
    [49.5, "50 €"],
    [49.49, "49 €"],
    [1500, "1500 €"],
    [null, "—"],
  ])("formatWholeEuros(%j)", (value, text) => expect(formatWholeEuros(value)).toBe(text));

  it.each<[string, number | null]>([
    ["12,5", 12.5],
    [" 20 ", 20],
    ["", null],
    ["zwölf", null],
    ["1,2,3", null],
    ["0", 0],
  ])("parseAmount(%j)", (text, value) => expect(parseAmount(text)).toBe(value));
});

describe("translateKestoError", () => {
  it.each([
    ["Keine Internetverbindung. Bearbeiten ist offline nicht möglich.", "Keine Internetverbindung. Bearbeiten ist offline nicht möglich."],
    ["permission_denied", "Etwas ist schiefgelaufen. Bitte versuche es erneut."],
    ["mission_has_no_schedule", "Diese Mission hat keinen Zeitplan – sie sucht nur, wenn du auf „Jetzt suchen“ tippst."],
    ["", "Etwas ist schiefgelaufen. Bitte versuche es erneut."],
  ])("%j", (message, text) => expect(translateKestoError(message)).toBe(text));
});
