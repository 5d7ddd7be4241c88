process.env.TZ = "Europe/Berlin";
import { describe, expect, it } from "vitest";
import { OFFLINE_ERROR_MESSAGE } from "../../data/connectivity";
import { translateCalendarError } from "./calendarErrors";
import { weekSubtitle } from "./CalendarScreen";
import { createEventParams, meetingUrlError } from "./CreateEventFlow";
import { followingEndText } from "./eventTimeFields";
import { blockLabel, detailTimeLine, propertyTimeText } from "./eventTimes";
import { longDayText } from "./germanDates";
import { overlay } from "./gridColors";
import { blockGeometry, nowLineTop } from "./gridGeometry";
import { isOpenableMeetingUrl } from "./meetingLink";
import { eventStatusLabel, eventStatusTone } from "./vocabulary";

const iso = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min).toISOString();

describe("block colour", () => {
  it.each([
    ["the accent's tint over white", "#FFFFFF", "#2563EB", 0x24 / 0xff, "#e0e9fc"],
    ["the accent's tint over the dark raised surface", "#18181B", "#2563EB", 0x24 / 0xff, "#1a2338"],
    ["no tint keeps the base", "#18181B", "#2563EB", 0, "#18181b"],
    ["a full tint is the tint", "#FFFFFF", "#2563EB", 1, "#2563eb"],
  ])("%s", (_, base, tint, alpha, expected) => {
    expect(overlay(base, tint, alpha)).toBe(expected);
  });
});

describe("grid geometry", () => {
  const layout = (startMinute: number, endMinute: number, lane = 0, laneCount = 1) => ({ id: "e", startMinute, endMinute, lane, laneCount });
  it.each([
    ["one hour at 09:00", layout(540, 600), { top: 433, height: 46, left: 0, width: 100, compact: false, titleLines: 1 }],
    ["47 minutes is compact", layout(600, 647), { compact: true, titleLines: 1 }],
    ["48 minutes is not", layout(600, 648), { compact: false, titleLines: 1 }],
    ["92 minutes has one title line", layout(600, 692), { compact: false, titleLines: 1 }],
    ["93 minutes has two", layout(600, 693), { compact: false, titleLines: 2 }],
    ["23:50 to midnight is drawn at the minimum height", layout(1430, 1440), { top: 1145, height: 18, compact: true }],
    ["lane 1 of 2", layout(540, 600, 1, 2), { left: 50, width: 50 }],
    ["lane 2 of 3", layout(540, 600, 2, 3), { left: 200 / 3, width: 100 / 3 }],
  ])("%s", (_, input, expected) => {
    expect(blockGeometry(input)).toMatchObject(expected);
  });

  it.each([
    [new Date(2025, 9, 14, 0, 0), 0],
    [new Date(2025, 9, 14, 6, 45), 324],
    [new Date(2025, 9, 14, 13, 30), 648],
    [new Date(2026, 2, 29, 12, 0), 576],
  ])("puts the now line of %s at %d px", (now, top) => {
    expect(nowLineTop(now)).toBe(top);
  });
});

describe("time lines", () => {
  it.each([
    ["same day", { start_at: iso(2025, 10, 13, 9), end_at: iso(2025, 10, 13, 10, 30), all_day: false }, "Montag, 13. Oktober 2025 · 09:00 – 10:30"],
    ["all day", { start_at: iso(2025, 10, 13), end_at: iso(2025, 10, 14), all_day: true }, "Montag, 13. Oktober 2025 · ganztägig"],
    ["across midnight", { start_at: iso(2025, 10, 16, 22), end_at: iso(2025, 10, 17, 2), all_day: false }, "Donnerstag, 16. Oktober 2025 · 22:00 bis 17.10.2025 02:00"],
    ["into the next year", { start_at: iso(2025, 12, 31, 23), end_at: iso(2026, 1, 1, 1, 5), all_day: false }, "Mittwoch, 31. Dezember 2025 · 23:00 bis 1.1.2026 01:05"],
    ["on the day the clocks go back", { start_at: iso(2026, 10, 25, 1), end_at: iso(2026, 10, 25, 4), all_day: false }, "Sonntag, 25. Oktober 2026 · 01:00 – 04:00"],
  ])("detail line %s", (_, event, line) => {
    expect(detailTimeLine(event)).toBe(line);
  });

  it.each([
    [iso(2025, 3, 5, 9, 7), false, "5.3.2025 09:07"],
    [iso(2025, 3, 5), true, "5.3.2025"],
  ])("property text of %s (all day %s)", (value, allDay, text) => {
    expect(propertyTimeText(value, allDay)).toBe(text);
  });

  it("labels blocks and days", () => {
    expect(blockLabel({ title: "Nachtaufbau", start_at: iso(2025, 10, 16, 22), end_at: iso(2025, 10, 17, 2) })).toBe("Nachtaufbau, 22:00 bis 02:00");
    expect(longDayText(new Date(2025, 2, 1))).toBe("Samstag, 1. März");
  });

  it.each([
    [0, "6. – 12. Oktober 2025 · 0 Termine"],
    [1, "6. – 12. Oktober 2025 · 1 Termin"],
    [12, "6. – 12. Oktober 2025 · 12 Termine"],
    [undefined, "6. – 12. Oktober 2025"],
  ])("week subtitle with %s events", (count, text) => {
    expect(weekSubtitle(new Date(2025, 9, 6), count)).toBe(text);
  });
});

describe("event vocabulary and errors", () => {
  it.each([
    ["CONFIRMED", "Bestätigt", "success"],
    ["CANCELLED", "Abgesagt", "danger"],
    ["TENTATIVE", "Vorläufig", "warning"],
    ["NO_SHOW_LATE", "No show late", "neutral"],
    ["constructor", "Constructor", "neutral"],
  ])("%s reads %s", (code, label, tone) => {
    expect([eventStatusLabel(code), eventStatusTone(code)]).toEqual([label, tone]);
  });

  it.each([
    [OFFLINE_ERROR_MESSAGE, OFFLINE_ERROR_MESSAGE],
    ["invalid_time_range", "Das Ende darf nicht vor dem Beginn liegen."],
    ["permission_denied", "Etwas ist schiefgelaufen. Bitte versuche es erneut."],
    ["", "Etwas ist schiefgelaufen. Bitte versuche es erneut."],
    ["lead_not_found", "Dieser Lead wurde nicht gefunden \u2014 er wurde eventuell bereits entfernt."],
    ["company_not_found", "Dieses Unternehmen wurde nicht gefunden \u2013 es wurde eventuell bereits entfernt."],
    ["contact_not_found", "Dieser Kontakt wurde nicht gefunden \u2013 er wurde eventuell bereits entfernt."],
  ])("translates %j", (message, text) => {
    expect(translateCalendarError(message)).toBe(text);
  });
});

describe("meeting links", () => {
  it.each([
    ["https://meet.example.org/abc", true],
    ["  http://example.org  ", true],
    ["HTTPS://EXAMPLE.ORG", true],
    ["javascript:alert(1)", false],
    [" javascript:alert(1)", false],
    ["JaVaScRiPt:alert(1)", false],
    ["data:text/html,<b>x</b>", false],
    ["file:///etc/passwd", false],
    ["mailto:a@b.de", false],
    ["meet.example.org/abc", false],
    ["//example.org", false],
    ["Raum 2.14", false],
    ["", false],
  ])("%j opens: %s", (text, opens) => {
    expect(isOpenableMeetingUrl(text)).toBe(opens);
    expect(meetingUrlError(text) === null).toBe(opens || text === "");
  });
});

describe("create parameters and the following end", () => {
  it("trims and leaves out empty optional values", () => {
    const start = new Date(2025, 9, 14, 9);
    const end = new Date(2025, 9, 14, 10);
    const base = { workspaceId: "w1", title: "  Termin ", description: " ", start, end, location: "", meetingUrl: "", companyId: null };
    expect(JSON.parse(JSON.stringify(createEventParams(base)))).toEqual({
      p_workspace_id: "w1",
      p_title: "Termin",
      p_start_at: start.toISOString(),
      p_end_at: end.toISOString(),
    });
    expect(createEventParams({ ...base, description: " Text ", location: " Kiel ", meetingUrl: " https://x.de ", companyId: "c1" })).toMatchObject({
      p_description: "Text",
      p_location: "Kiel",
      p_meeting_url: "https://x.de",
      p_company_id: "c1",
    });
  });

  it.each([
    ["a readable start moves the end by the duration", "15.10.2025 14:00", "14.10.2025 10:00", "15.10.2025 15:30"],
    ["an unreadable start leaves the end", "15.10.2025 25:00", "14.10.2025 10:00", "14.10.2025 10:00"],
    ["across the night the clocks go back the event keeps its real length", "25.10.2026 01:30", "", "25.10.2026 02:00"],
  ])("%s", (_, startText, endText, expected) => {
    expect(followingEndText(startText, 90 * 60_000, endText, new Date(2025, 9, 1))).toBe(expected);
  });
});
