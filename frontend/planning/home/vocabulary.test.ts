import { describe, expect, it } from "vitest";
import { Calendar, Clock, MessageSquare, Radar, SquareCheckBig } from "../../ui/kit";
import { countTileFor, countTilesOf, priorityKindLabel } from "./vocabulary";

describe("priorityKindLabel", () => {
  it.each([
    ["LEAD_FOLLOWUP_DUE", "Nachfassen fällig", "warning"],
    ["LEAD_FOLLOWUP_OVERDUE", "Nachfassen überfällig", "danger"],
    ["LEAD_NO_NEXT_ACTION", "Kein nächster Schritt", "warning"],
    ["LEAD_HOT", "Heißer Lead", "success"],
    ["TASK_OVERDUE", "Aufgabe überfällig", "danger"],
    ["task_overdue", "Aufgabe überfällig", "danger"],
    ["Task_Due_Today", "Aufgabe heute fällig", "accent"],
    ["EVENT_TODAY", "Termin heute", "accent"],
    ["KESTO_REVIEW", "KESTO prüfen", "accent"],
    ["EMAIL_AWAITING_REPLY", "Antwort ausstehend", "warning"],
    ["LEAD_STALE", "Lead stale", "warning"],
    ["new", "New", "warning"],
    ["constructor", "Constructor", "warning"],
    ["", "Wichtig", "warning"],
    [undefined, "Wichtig", "warning"],
    [null, "Wichtig", "warning"],
  ])("%j gives %j (%s)", (kind, label, tone) => {
    expect(priorityKindLabel(kind)).toEqual({ label, tone });
  });
});

describe("count tiles", () => {
  it.each([
    ["events", 2, "Termine heute", Calendar, "accent", "/(app)/(tabs)/kalender"],
    ["open_tasks", 5, "Offene Aufgaben", SquareCheckBig, "info", "/(app)/(tabs)/aufgaben"],
    ["followups_due", 1, "Nachfassungen fällig", Clock, "warning", "/(app)/(tabs)/crm"],
    ["kesto_hot_leads", 3, "Neue KESTO-Treffer", Radar, "success", "/(app)/(tabs)/mehr/kesto"],
    ["threads_awaiting_reply", 4, "Wartende Antworten", MessageSquare, "neutral", "/(app)/(tabs)/mehr/kommunikation"],
    ["events", 0, "Termine heute", Calendar, "neutral", "/(app)/(tabs)/kalender"],
    ["followups_due", -1, "Nachfassungen fällig", Clock, "neutral", "/(app)/(tabs)/crm"],
    ["new_contacts", 7, "new contacts", SquareCheckBig, "neutral", null],
    ["toString", 1, "toString", SquareCheckBig, "neutral", null],
  ])("%s = %i: %j", (key, value, label, icon, tone, route) => {
    expect(countTileFor(key, value)).toEqual({ key, label, icon, value, tone, route });
  });

  it("keep the order of the reply, and a reply without counts has none", () => {
    const tiles = countTilesOf({ threads_awaiting_reply: 1, events: 0, new_contacts: 2, open_tasks: 3 });
    expect(tiles.map((t) => t.key)).toEqual(["threads_awaiting_reply", "events", "new_contacts", "open_tasks"]);
    expect(countTilesOf(null)).toEqual([]);
    expect(countTilesOf({})).toEqual([]);
  });
});
