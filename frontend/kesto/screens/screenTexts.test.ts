import { describe, expect, it } from "vitest";
import { defaultMissionForm } from "../missionConfig";
import type { MissionRun } from "../types";
import { missionFormError } from "./missionValidation";
import { runCaption } from "./RecentRunsList";
import { budgetPercent, budgetWarns, progressPercent, runCountText } from "./texts";

describe("mission sheet validation", () => {
  const form = defaultMissionForm("u1");
  it.each<[string, Partial<typeof form>, string, string | null]>([
    ["the default form", {}, "20", null],
    ["a blank name", { name: "  " }, "20", "Bitte einen Namen vergeben."],
    ["no target", { targets: [] }, "20", "Mindestens eine Zielgruppe auswählen."],
    ["no region and no city", { regions: [], cities: " " }, "20", "Mindestens eine Region oder Stadt."],
    ["a city instead of a region", { regions: [], cities: "Kiel" }, "20", null],
    ["a budget with a comma", {}, "12,5", null],
    ["a zero budget", {}, "0", "Budget-Obergrenze muss größer als 0 sein."],
    ["an empty budget", {}, "", "Budget-Obergrenze muss größer als 0 sein."],
    ["letters", {}, "zwanzig", "Budget-Obergrenze muss größer als 0 sein."],
    ["the first rule wins", { name: "", targets: [] }, "0", "Bitte einen Namen vergeben."],
  ])("%s", (_, patch, budget, message) => expect(missionFormError({ ...form, ...patch }, budget)).toBe(message));
});

describe("mission and run figures", () => {
  it.each([
    [18, 20, 90],
    [25, 20, 100],
    [5, 0, 0],
    [0, 20, 0],
  ])("%d of %d fills %d %%", (spent, budget, percent) => expect(budgetPercent(spent, budget)).toBe(percent));

  // 17.90 of 20 is a ratio of 0.895: its bar reads 90 % (a half rounded up) but does not warn yet.
  it.each<[number, number, number, boolean]>([
    [17.9, 20, 90, false],
    [17.99, 20, 90, false],
    // Spends the server keeps in fractions of a cent: 17.996 of 20 is 0.8998, just below.
    [17.996, 20, 90, false],
    [17.9999, 20, 90, false],
    [18, 20, 90, true],
    [18.0001, 20, 90, true],
    [0.27, 0.3, 90, true],
    [0.63, 0.7, 90, true],
    [0.57, 2, 29, false],
    [25, 20, 100, true],
    [5, 0, 0, false],
    [-3, 20, 0, false],
  ])("%d of %d: %d %%, warning %s", (spent, budget, percent, warns) =>
    expect([budgetPercent(spent, budget), budgetWarns(spent, budget)]).toEqual([percent, warns]),
  );

  it.each<[number | null, number]>([
    [2, 5],
    [130, 100],
    [null, 5],
    [60, 60],
  ])("progress %j shows %d %%", (progress, percent) => expect(progressPercent(progress)).toBe(percent));

  it.each<[number | null, string]>([
    [1, "1 Durchlauf"],
    [0, "0 Durchläufe"],
    [null, "0 Durchläufe"],
    [3, "3 Durchläufe"],
  ])("%j runs", (count, text) => expect(runCountText(count)).toBe(text));

  it.each<[Partial<MissionRun>, string]>([
    [{ candidate_count: 6, leads_created: 2, duplicates_found: 1, total_estimated_cost: 1.6 }, "6 Treffer · 2 neue Leads · 1 Dubletten · 1,60\u00a0€"],
    [{ candidate_count: null, leads_created: null, duplicates_found: 0, total_estimated_cost: null }, "0 Treffer · 0 neue Leads"],
    [{ candidate_count: 3, leads_created: 0, duplicates_found: null, total_estimated_cost: 0 }, "3 Treffer · 0 neue Leads · 0,00\u00a0€"],
  ])("run caption %j", (run, text) => expect(runCaption(run as MissionRun)).toBe(text));
});
