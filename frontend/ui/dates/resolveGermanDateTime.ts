// The one natural-language resolver for German dates and times ("morgen 14 Uhr", "nächsten Freitag",
// "in 2 Wochen", "15.10. abends"). Word boundaries are ASCII ones, as JavaScript's \b: umlauts and ß
// count as outside a word. Numbers outside the calendar or the clock make the whole phrase unreadable
// instead of carrying over into neighbouring days.
import { addLocalDays, calendarDate, startOfLocalDay, withClock } from "./calendar";

export interface ResolvedDateTime {
  date: Date;
  isAmbiguous: boolean;
  matchedText: string;
}

interface DatePhrase {
  date: Date | null;
  phrase: string;
  isAmbiguous: boolean;
}

const WEEKDAYS: Readonly<Record<string, number>> = {
  sonntag: 0,
  montag: 1,
  dienstag: 2,
  mittwoch: 3,
  donnerstag: 4,
  freitag: 5,
  samstag: 6,
  sonnabend: 6,
};

const NUMBER_WORDS: Readonly<Record<string, number>> = {
  ein: 1,
  eine: 1,
  einer: 1,
  eins: 1,
  zwei: 2,
  drei: 3,
  vier: 4,
  fünf: 5,
  sechs: 6,
  sieben: 7,
  acht: 8,
  neun: 9,
  zehn: 10,
  elf: 11,
  zwölf: 12,
};

/** Day parts in order of precedence with the hour they give. */
const DAY_PARTS: ReadonlyArray<readonly [RegExp, number]> = [
  [/\b(vormittags?)\b/, 9],
  [/\b(mittags?)\b/, 12],
  [/\b(nachmittags?)\b/, 14],
  [/\b(abends?)\b/, 18],
  [/\b(nachts)\b/, 22],
  [/\b(morgens)\b/, 8],
];

const WEEKDAY_NAMES = Object.keys(WEEKDAYS).join("|");
const SPAN_NUMBERS = "\\d+|einer|eine|ein|zwei|drei|vier|fünf|sechs|sieben|acht|neun|zehn";
const HALF_NUMBERS = "\\d{1,2}|eins|einer|eine|ein|zwei|drei|vier|fünf|sechs|sieben|acht|neun|zehn|elf|zwölf";

const RE_UEBERMORGEN = /übermorgen\b/;
const RE_HEUTE = /\bheute\b/;
const RE_MORGEN = /\bmorgen\b/;
const RE_NUMERIC_DATE = /\b(\d{1,2})\.(\d{1,2})\.(\d{4})?(?!\d)/;
const RE_SPAN = new RegExp(`\\bin\\s+(${SPAN_NUMBERS})\\s+(tage|tagen|woche|wochen)\\b`);
const RE_WEEKDAY = new RegExp(`\\b(nächsten|diesen|kommenden|am)\\s*(${WEEKDAY_NAMES})\\b|\\b(${WEEKDAY_NAMES})\\b`);

const RE_TIME_COLON = /\b(\d{1,2}):(\d{2})(?:\s*uhr)?\b/;
const RE_TIME_UHR = /\b(\d{1,2})\s*uhr\b/;
const RE_TIME_HALF = new RegExp(`\\bhalb\\s+(${HALF_NUMBERS})\\b`);

function numberValue(text: string): number {
  return NUMBER_WORDS[text] ?? Number.parseInt(text, 10);
}

function findDatePhrase(text: string, today: Date): DatePhrase | null {
  let m = RE_UEBERMORGEN.exec(text);
  if (m) return { date: addLocalDays(today, 2), phrase: "übermorgen", isAmbiguous: false };
  if (RE_HEUTE.test(text)) return { date: today, phrase: "heute", isAmbiguous: false };
  if (RE_MORGEN.test(text)) return { date: addLocalDays(today, 1), phrase: "morgen", isAmbiguous: false };

  m = RE_NUMERIC_DATE.exec(text);
  if (m) {
    const year = m[3] ? Number(m[3]) : today.getFullYear();
    const date = calendarDate(year, Number(m[2]), Number(m[1]));
    return { date: date && startOfLocalDay(date), phrase: m[0], isAmbiguous: false };
  }

  m = RE_SPAN.exec(text);
  if (m) {
    const count = numberValue(m[1] ?? "");
    const unit = m[2] ?? "";
    const days = unit.startsWith("woche") ? count * 7 : count;
    return { date: addLocalDays(today, days), phrase: m[0], isAmbiguous: false };
  }

  m = RE_WEEKDAY.exec(text);
  if (m) {
    const qualifier = m[1];
    const weekday = WEEKDAYS[m[2] ?? m[3] ?? ""] ?? 0;
    const ahead = (weekday - today.getDay() + 7) % 7 || 7;
    return {
      date: addLocalDays(today, ahead),
      phrase: m[0].trim(),
      isAmbiguous: qualifier === "nächsten" || qualifier === "kommenden",
    };
  }
  return null;
}

interface TimePhrase {
  hours: number;
  minutes: number;
  phrase: string;
}

function findTimePhrase(text: string): TimePhrase | null {
  let m = RE_TIME_COLON.exec(text);
  if (m) return { hours: Number(m[1]), minutes: Number(m[2]), phrase: m[0] };
  m = RE_TIME_UHR.exec(text);
  if (m) return { hours: Number(m[1]), minutes: 0, phrase: m[0] };
  m = RE_TIME_HALF.exec(text);
  if (m) {
    const n = numberValue(m[1] ?? "");
    return { hours: n === 1 ? 12 : n - 1, minutes: 30, phrase: m[0] };
  }
  return null;
}

/**
 * Finds a German date phrase (and optionally a time or day part) in free text.
 * Null when the text holds no date phrase, or when its numbers are not a real date or time.
 */
export function resolveGermanDateTime(text: string, now: Date = new Date()): ResolvedDateTime | null {
  const lower = text.toLowerCase();
  const today = startOfLocalDay(now);
  const found = findDatePhrase(lower, today);
  if (!found || !found.date || Number.isNaN(found.date.getTime())) return null;

  const time = findTimePhrase(lower);
  if (time) {
    const date = withClock(found.date, time.hours, time.minutes);
    if (!date) return null;
    return { date, isAmbiguous: found.isAmbiguous, matchedText: `${found.phrase} ${time.phrase}`.trim() };
  }

  for (const [pattern, hour] of DAY_PARTS) {
    const part = pattern.exec(lower);
    if (part) {
      const date = withClock(found.date, hour, 0);
      if (!date) return null;
      return { date, isAmbiguous: found.isAmbiguous, matchedText: `${found.phrase} ${part[1] ?? ""}`.trim() };
    }
  }

  const date = withClock(found.date, 9, 0);
  if (!date) return null;
  return { date, isAmbiguous: true, matchedText: found.phrase };
}
