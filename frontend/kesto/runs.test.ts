import { describe, expect, it } from "vitest";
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

describe("translateKestoError", () => {
  it.each([
    ["Keine Internetverbindung. Bearbeiten ist offline nicht möglich.", "Keine Internetverbindung. Bearbeiten ist offline nicht möglich."],
    ["permission_denied", "Etwas ist schiefgelaufen. Bitte versuche es erneut."],
    ["mission_has_no_schedule", "Diese Mission hat keinen Zeitplan – sie sucht nur, wenn du auf „Jetzt suchen“ tippst."],
    ["", "Etwas ist schiefgelaufen. Bitte versuche es erneut."],
  ])("%j", (message, text) => expect(translateKestoError(message)).toBe(text));
});
