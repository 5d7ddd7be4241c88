import { describe, expect, it } from "vitest";
import { Bell, Briefcase, Calendar, Mail, Radar, SquareCheckBig } from "../../ui/kit";
import { formatRelativeTime, notificationIcon, notificationTarget } from "./presentation";
import { unreadAmong } from "./readMarks";

const NOW = new Date(2026, 11, 16, 12, 0, 0);
const ago = (ms: number) => new Date(NOW.getTime() - ms).toISOString();
const S = 1000;
const M = 60 * S;
const H = 60 * M;

describe("formatRelativeTime", () => {
  it.each([
    [20 * S, "gerade eben"],
    [29 * S, "gerade eben"],
    [30 * S, "vor 1 Min."],
    [45 * S, "vor 1 Min."],
    [59 * M, "vor 59 Min."],
    [89 * M, "vor 1 Std."],
    [90 * M, "vor 2 Std."],
    [1409 * M, "vor 23 Std."],
    [1410 * M, "gestern"],
    [26 * H, "gestern"],
    [2129 * M, "gestern"],
    [2130 * M, "vor 2 Tagen"],
    [9329 * M, "vor 6 Tagen"],
    [-5 * M, "gerade eben"],
  ])("%d ms ago reads %s", (ms, text) => {
    expect(formatRelativeTime(ago(ms), NOW)).toBe(text);
  });

  it("shows the date from 155 h 30 min on", () => {
    expect(formatRelativeTime(new Date(2026, 11, 8, 9, 5).toISOString(), NOW)).toBe("08.12.2026");
    expect(formatRelativeTime(ago(9330 * M), NOW)).toBe("10.12.2026");
  });
});

describe("notification rows", () => {
  it.each([
    ["lead", Briefcase],
    ["task", SquareCheckBig],
    ["calendar_event", Calendar],
    ["event", Calendar],
    ["email_thread", Mail],
    ["thread", Mail],
    ["kesto_run", Radar],
    ["invoice", Bell],
    ["constructor", Bell],
    [null, Bell],
  ])("entity type %s shows its icon", (type, icon) => {
    expect(notificationIcon(type)).toBe(icon);
  });

  it.each([
    { name: "unread lead", read_at: null, entity_type: "lead", entity_id: "l1", expected: { markRead: true, route: "/(app)/(tabs)/crm/lead/l1" } },
    { name: "read lead", read_at: "x", entity_type: "lead", entity_id: "l1", expected: { markRead: false, route: "/(app)/(tabs)/crm/lead/l1" } },
    { name: "lead without id", read_at: null, entity_type: "lead", entity_id: null, expected: { markRead: true, route: null } },
    { name: "read task", read_at: "x", entity_type: "task", entity_id: "t1", expected: { markRead: false, route: null } },
  ])("a tap on a $name", ({ read_at, entity_type, entity_id, expected }) => {
    expect(notificationTarget({ read_at, entity_type, entity_id })).toEqual(expected);
  });

  it("counts the unread rows of every loaded page", () => {
    const r = (read_at: string | null) => ({ read_at }) as never;
    expect(unreadAmong([[r(null), r("x")], [r(null)], []])).toBe(2);
  });
});
