import { describe, expect, it } from "vitest";
import { emptyTextFor } from "./TaskListScreen";
import { linkedNameOf, shortGermanDate, toggleToastText } from "./taskRows";
import { emailThreadOf, type Task } from "./types";
import { humanizeTaskStatus, priorityLabelOf, priorityToneOf, statusLabelOf, statusToneOf } from "./vocabulary";

describe("task vocabulary", () => {
  it.each([
    ["OPEN", "Offen"],
    ["IN_PROGRESS", "In Arbeit"],
    ["DONE", "Erledigt"],
    ["CANCELLED", "Verworfen"],
    ["ON_HOLD", "On hold"],
    ["WAITING_FOR_REPLY", "Waiting for reply"],
    ["toString", "Tostring"],
  ])("humanizeTaskStatus(%s) = %s", (code, label) => {
    expect(humanizeTaskStatus(code)).toBe(label);
  });

  it("codes without a label have no label and the neutral tone", () => {
    expect([statusLabelOf("ON_HOLD"), statusToneOf("ON_HOLD"), priorityLabelOf("SOON"), priorityToneOf("SOON")]).toEqual([
      undefined,
      "neutral",
      undefined,
      "neutral",
    ]);
    expect([priorityToneOf("HIGH"), statusToneOf("IN_PROGRESS")]).toEqual(["warning", "info"]);
  });
});

describe("emailThreadOf", () => {
  it.each([
    [{ source: "email", email_thread_id: "th1" }, "th1"],
    [{ source: "email", email_thread_id: "" }, ""],
    [{ source: "email", email_thread_id: 7 }, null],
    [{ source: "capture", email_thread_id: "th1" }, null],
    [null, null],
    ["email", null],
    [["email"], null],
  ])("%j gives %j", (metadata, expected) => {
    expect(emailThreadOf(metadata)).toBe(expected);
  });
});

describe("list texts", () => {
  const task = (links: Partial<Task>) => ({ companies: null, contacts: null, leads: null, ...links }) as Task;
  it.each([
    [task({ companies: { name: "Hansa" }, contacts: { full_name: "Jana" } }), "Hansa"],
    [task({ leads: { companies: { name: "Lead GmbH" } }, contacts: { full_name: "Jana" } }), "Lead GmbH"],
    [task({ contacts: { full_name: "Jana" } }), "Jana"],
    [task({}), "—"],
  ])("linked name %#", (row, expected) => {
    expect(linkedNameOf(row)).toBe(expected);
  });

  it("toasts name the task with a straight closing quote", () => {
    expect(toggleToastText("Anrufen", true)).toBe('„Anrufen" erledigt.');
    expect(toggleToastText("Anrufen", false)).toBe('„Anrufen" wieder geöffnet.');
  });

  it.each([
    ["open", "", true, "Alles erledigt", "Keine offenen Aufgaben – neue legst du über „+“ oder per Schnellerfassung an."],
    ["open", "", false, "Alles erledigt", "Keine offenen Aufgaben."],
    ["open", "x", true, "Keine Treffer", "Für diese Suche gibt es keine offenen Aufgaben."],
    ["done", "", true, "Noch nichts erledigt", "Abgehakte Aufgaben erscheinen hier."],
    ["done", "x", false, "Noch nichts erledigt", "Abgehakte Aufgaben erscheinen hier."],
  ] as const)("empty list for %s with search %j, may create %s: %s", (state, search, canCreate, title, description) => {
    expect(emptyTextFor(state, search, canCreate)).toEqual({ title, description });
  });

  it("the short date has no leading zeros", () => {
    expect(shortGermanDate(new Date(2026, 2, 5, 12).toISOString())).toBe("5.3.2026");
    expect([shortGermanDate(null), shortGermanDate("kein Datum")]).toEqual([null, null]);
  });
});
