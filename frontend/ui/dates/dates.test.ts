// Fixed reference: Monday, 14 December 2026, 10:00 in Europe/Berlin.
process.env.TZ = "Europe/Berlin";

import { describe, expect, it } from "vitest";
import {
  DATE_HINT,
  DATE_TIME_HINT,
  dateInputToIso,
  dateTimeInputToIso,
  defaultEventStart,
  describeDueDate,
  isValidDateInput,
  isValidDateTimeInput,
  isoToDateInput,
  isoToDateTimeInput,
  parseDateInput,
  parseDateTimeInput,
  resolveGermanDateTime,
  calendarDate,
} from "./index";

const NOW = new Date(2026, 11, 14, 10, 0, 0, 0);

/** Local date and time as "yyyy-mm-dd hh:mm". */
function local(date: Date | null | undefined): string | null {
  if (!date) return null;
  const p = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${p(date.getMonth() + 1)}-${p(date.getDate())} ${p(date.getHours())}:${p(date.getMinutes())}`;
}

describe("resolveGermanDateTime", () => {
  it("runs in Europe/Berlin", () => {
    expect(new Date(2026, 6, 1).getTimezoneOffset()).toBe(-120);
    expect(NOW.getDay()).toBe(1);
  });

  it.each<[string, string, boolean, string]>([
    ["morgen", "2026-12-15 09:00", true, "morgen"],
    ["Morgen 14 Uhr", "2026-12-15 14:00", false, "morgen 14 uhr"],
    ["heute abend", "2026-12-14 18:00", false, "heute abend"],
    ["heute nacht", "2026-12-14 09:00", true, "heute"],
    ["heute mittag und abend", "2026-12-14 12:00", false, "heute mittag"],
    ["übermorgen halb drei", "2026-12-16 02:30", false, "übermorgen halb drei"],
    ["halb eins morgen", "2026-12-15 12:30", false, "morgen halb eins"],
    ["morgen nachmittag", "2026-12-15 14:00", false, "morgen nachmittag"],
    ["morgen früh", "2026-12-15 09:00", true, "morgen"],
    ["morgen vormittags", "2026-12-15 09:00", false, "morgen vormittags"],
    ["heute nachts", "2026-12-14 22:00", false, "heute nachts"],
    ["morgen morgens", "2026-12-15 08:00", false, "morgen morgens"],
    ["Freitag", "2026-12-18 09:00", true, "freitag"],
    ["nächsten Freitag 10 Uhr", "2026-12-18 10:00", true, "nächsten freitag 10 uhr"],
    ["kommenden samstag 9:15", "2026-12-19 09:15", true, "kommenden samstag 9:15"],
    ["am Montag 8 uhr", "2026-12-21 08:00", false, "am montag 8 uhr"],
    ["diesen montag abends", "2026-12-21 18:00", false, "diesen montag abends"],
    ["Sonnabend 12:00", "2026-12-19 12:00", false, "sonnabend 12:00"],
    ["übernächsten freitag 11 uhr", "2026-12-18 11:00", false, "freitag 11 uhr"],
    ["in einer Woche 9 uhr", "2026-12-21 09:00", false, "in einer woche 9 uhr"],
    ["in 2 Wochen 8 Uhr", "2026-12-28 08:00", false, "in 2 wochen 8 uhr"],
    ["in zwei Tagen abends", "2026-12-16 18:00", false, "in zwei tagen abends"],
    ["in 0 tagen 14 uhr", "2026-12-14 14:00", false, "in 0 tagen 14 uhr"],
    ["15.10.", "2026-10-15 09:00", true, "15.10."],
    ["am 15.10. um 14 uhr", "2026-10-15 14:00", false, "15.10. 14 uhr"],
    ["15.10.2027 14:30 Uhr", "2027-10-15 14:30", false, "15.10.2027 14:30 uhr"],
    ["morgen 9.30", "2026-12-15 09:00", true, "morgen"],
    ["treffen morgen um 14:30", "2026-12-15 14:30", false, "morgen 14:30"],
  ])("%s → %s", (input, expected, ambiguous, matched) => {
    const result = resolveGermanDateTime(input, NOW);
    expect(local(result?.date)).toBe(expected);
    expect(result?.isAmbiguous).toBe(ambiguous);
    expect(result?.matchedText).toBe(matched);
  });

  it.each([
    "freitags",
    "Freitagabend",
    "morgens",
    "14:30",
    "in 1 tag",
    "in elf tagen",
    "in einem tag",
    "15.10.26",
    "",
    "kein datum hier",
  ])("%s → null", (input) => {
    expect(resolveGermanDateTime(input, NOW)).toBeNull();
  });

  // Numbers outside the calendar or the clock are unreadable, never carried into another day.
  it.each(["am 31.02.", "31.02.2026 10 uhr", "0.12.", "15.13.", "morgen 9.30 uhr", "morgen 25 uhr", "heute 14:75", "heute 24:00", "morgen halb 0", "morgen halb 25"])(
    "%s → null (out of range)",
    (input) => {
      expect(resolveGermanDateTime(input, NOW)).toBeNull();
    },
  );

  it("keeps the day across the end of daylight saving time", () => {
    const saturday = new Date(2026, 9, 24, 10, 0);
    expect(local(resolveGermanDateTime("in 2 tagen 8 uhr", saturday)?.date)).toBe("2026-10-26 08:00");
    expect(local(resolveGermanDateTime("morgen", saturday)?.date)).toBe("2026-10-25 09:00");
  });

  it("keeps the day across the start of daylight saving time", () => {
    const saturday = new Date(2027, 2, 27, 23, 30);
    expect(local(resolveGermanDateTime("morgen 14 uhr", saturday)?.date)).toBe("2027-03-28 14:00");
    expect(local(resolveGermanDateTime("montag", saturday)?.date)).toBe("2027-03-29 09:00");
  });
});

describe("date field", () => {
  it.each<[string, string | null]>([
    ["15.10.", "2027-10-15 12:00"],
    ["14.12.", "2026-12-14 12:00"],
    ["13.12.", "2027-12-13 12:00"],
    ["15.10.26", "2026-10-15 12:00"],
    ["15.10.2026", "2026-10-15 12:00"],
    ["  1.2.2027 ", "2027-02-01 12:00"],
    ["2026-10-15", "2026-10-15 12:00"],
    ["2028-2-29", "2028-02-29 12:00"],
    ["morgen 14 Uhr", "2026-12-15 12:00"],
    ["Freitag", "2026-12-18 12:00"],
    ["15.10", null],
    ["31.02.2026", null],
    ["31.02.", null],
    ["29.02.", null],
    ["31.04.", null],
    ["2026-02-30", null],
    ["2026-13-01", null],
    ["am 31.02.", null],
    ["irgendwann", null],
  ])("%s → %s", (input, expected) => {
    expect(local(parseDateInput(input, NOW))).toBe(expected);
    expect(isValidDateInput(input, NOW)).toBe(expected !== null);
  });

  it("accepts an empty text and stores nothing for it", () => {
    expect(isValidDateInput("   ", NOW)).toBe(true);
    expect(dateInputToIso("", NOW)).toBeUndefined();
  });

  it("stores local noon as UTC ISO text and shows it back", () => {
    expect(dateInputToIso("15.10.2026", NOW)).toBe("2026-10-15T10:00:00.000Z");
    expect(dateInputToIso("15.01.2027", NOW)).toBe("2027-01-15T11:00:00.000Z");
    expect(isoToDateInput("2026-10-15T10:00:00.000Z")).toBe("15.10.2026");
    expect(isoToDateInput("")).toBe("");
    expect(isoToDateInput(undefined)).toBe("");
    expect(isoToDateInput("kein datum")).toBe("");
  });

  it("has the field texts with en dash and German quotes", () => {
    expect(DATE_HINT).toBe("Datum nicht erkannt \u2013 z. B. 15.10.2026, morgen oder Freitag.");
    expect(DATE_TIME_HINT).toBe("Datum/Uhrzeit nicht erkannt \u2013 z. B. 15.10.2026 14:30 oder \u201Emorgen 14 Uhr\u201C.");
  });

  it("calendarDate does not carry", () => {
    expect(calendarDate(2026, 2, 31)).toBeNull();
    expect(local(calendarDate(2024, 2, 29))).toBe("2024-02-29 12:00");
    expect(calendarDate(2026, 0, 1)).toBeNull();
  });
});

describe("date-time field", () => {
  it.each<[string, string | null]>([
    ["15.10.2026 14:30", "2026-10-15 14:30"],
    ["15.10.2026, 14 Uhr", "2026-10-15 14:00"],
    ["15.10.2026 14.30uhr", "2026-10-15 14:30"],
    ["2026-10-15T14:30", "2026-10-15 14:30"],
    ["2026-10-15 9.05", "2026-10-15 09:05"],
    ["15.10. 9.30", "2027-10-15 09:30"],
    ["13.12. 08:00", "2027-12-13 08:00"],
    ["14.12. 08:00", "2026-12-14 08:00"],
    ["15.10.26 23:59", "2026-10-15 23:59"],
    ["heute 14:30", "2026-12-14 14:30"],
    ["morgen 14 uhr", "2026-12-15 14:00"],
    ["nächsten Freitag 10 Uhr", "2026-12-18 10:00"],
    ["15.10.26 24:00", null],
    ["15.10.2026 14:60", null],
    ["31.02.2026 10:00", null],
    ["2026-02-30T10:00", null],
    ["morgen", null],
    ["morgen halb drei", null],
    ["morgen nachmittag", null],
    ["14:30", null],
    ["morgen 30 uhr", null],
    ["", null],
  ])("%s → %s", (input, expected) => {
    expect(local(parseDateTimeInput(input, NOW))).toBe(expected);
    expect(isValidDateTimeInput(input, NOW)).toBe(expected !== null);
  });

  it("converts to and from ISO text", () => {
    expect(dateTimeInputToIso("15.10.2026 14:30", NOW)).toBe("2026-10-15T12:30:00.000Z");
    expect(dateTimeInputToIso("morgen", NOW)).toBeUndefined();
    expect(isoToDateTimeInput("2026-10-15T12:30:00.000Z")).toBe("15.10.2026 14:30");
    expect(isoToDateTimeInput("2027-01-05T07:05:00.000Z")).toBe("05.01.2027 08:05");
    expect(isoToDateTimeInput("nope")).toBe("");
    expect(isoToDateTimeInput(null)).toBe("");
  });
});

describe("defaultEventStart", () => {
  it.each<[Date, string]>([
    [new Date(2026, 11, 14, 14, 0, 40), "2026-12-14 14:00"],
    [new Date(2026, 11, 14, 14, 10), "2026-12-14 14:30"],
    [new Date(2026, 11, 14, 14, 30, 59), "2026-12-14 14:30"],
    [new Date(2026, 11, 14, 14, 45), "2026-12-14 15:00"],
    [new Date(2026, 11, 31, 23, 50), "2027-01-01 00:00"],
  ])("%s → %s", (now, expected) => {
    const start = defaultEventStart(now);
    expect(local(start)).toBe(expected);
    expect(start.getSeconds()).toBe(0);
    expect(start.getMilliseconds()).toBe(0);
  });
});

describe("describeDueDate", () => {
  const at = (y: number, m: number, d: number, h = 12, min = 0) => new Date(y, m - 1, d, h, min).toISOString();

  it.each<[string | undefined, string, string]>([
    [undefined, "Ohne Datum", "none"],
    ["", "Ohne Datum", "none"],
    ["kein datum", "Ohne Datum", "none"],
    [at(2026, 12, 13), "Seit gestern fällig", "overdue"],
    [at(2026, 12, 11), "Seit 3 Tagen fällig", "overdue"],
    [at(2026, 12, 14, 0, 0), "Heute", "today"],
    [at(2026, 12, 14, 23, 59), "Heute", "today"],
    [at(2026, 12, 15), "Morgen", "soon"],
    [at(2026, 12, 16), "Mittwoch", "soon"],
    [at(2026, 12, 20), "Sonntag", "soon"],
    [at(2026, 12, 21), "21.12.2026", "later"],
    [at(2027, 3, 5), "05.03.2027", "later"],
  ])("%s → %s", (iso, label, tone) => {
    expect(describeDueDate(iso, NOW)).toEqual({ label, tone });
  });

  it.each<[Date, string, string, string]>([
    // 25-hour day at the end of summer time.
    [new Date(2026, 9, 24, 10), at(2026, 10, 31, 0, 30), "31.10.2026", "later"],
    [new Date(2026, 9, 24, 23, 30), at(2026, 10, 26, 0, 15), "Montag", "soon"],
    // 23-hour day at the start of summer time.
    [new Date(2027, 2, 27, 10), at(2027, 3, 28, 23, 59), "Morgen", "soon"],
    [new Date(2027, 2, 29, 1), at(2027, 3, 28, 0, 0), "Seit gestern fällig", "overdue"],
    [new Date(2027, 2, 29, 1), at(2027, 3, 22), "Seit 7 Tagen fällig", "overdue"],
  ])("across a daylight-saving change: now %s, due %s → %s", (now, iso, label, tone) => {
    expect(describeDueDate(iso, now)).toEqual({ label, tone });
  });
});
