// Money and percentages: half-up rounding on the decimal value, the German euro texts, and the
// parsers of typed amounts. The texts are put together here digit by digit instead of by the
// engine's number formatting, so that Chromium, the desktop web view and Node give the same
// characters whatever locale data they carry. The CRM's value field reads and shows amounts with
// `parseEuroInput` and `formatEuro`; the prospecting budgets have rules of their own (always two
// decimals, whole euros without grouping, a plain decimal number typed).

const EN_DASH = "\u2013";
const NO_BREAK_SPACE = "\u00a0";

/**
 * `value` × 10^`shift` as the decimal text of `value` says, so that 0.285 moved by two places is
 * 28.5 and not 28.499999999999996 as the binary product would be.
 */
function shiftDecimal(value: number, shift: number): number {
  const [mantissa, exponent = "0"] = String(value).split("e");
  return Number(`${mantissa}e${Number(exponent) + shift}`);
}

/**
 * `value` rounded to `decimals` places, halves away from zero, on the number's decimal value:
 * 1.005 → 1.01, 0.285 at no places after a shift of two (see `wholePercent`) → 29.
 */
export function roundHalfUp(value: number, decimals = 0): number {
  if (!Number.isFinite(value)) return value;
  const magnitude = Math.floor(shiftDecimal(Math.abs(value), decimals) + 0.5);
  const rounded = shiftDecimal(magnitude, -decimals);
  return value < 0 && rounded !== 0 ? -rounded : rounded;
}

/** A fraction from 0 to 1 as a whole percentage, halves upwards: 0.285 → 29, 2/3 → 67. */
export function wholePercent(fraction: number): number {
  return roundHalfUp(shiftDecimal(fraction, 2));
}

/** The digits of a whole, non-negative number with a "." between every three. */
function groupDigits(whole: number): string {
  const digits = whole < 1e21 ? whole.toFixed(0) : BigInt(whole).toString();
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
}

function isAmount(value: number | null | undefined): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/** A whole amount with German digit grouping and no decimals, halves upwards: 1234.56 → "1.235". */
export function formatAmount(value: number): string {
  const rounded = roundHalfUp(value);
  return `${rounded < 0 ? "-" : ""}${groupDigits(Math.abs(rounded))}`;
}

/**
 * The euro text: a whole amount without decimals ("1.234 €"), any other with two, rounded half up
 * ("1.234,50 €"); a no-break space before the sign; "–" for no amount.
 */
export function formatEuro(value: number | null | undefined): string {
  if (!isAmount(value)) return EN_DASH;
  if (Number.isInteger(value)) return `${formatAmount(value)}${NO_BREAK_SPACE}€`;
  const cents = roundHalfUp(Math.abs(value), 2);
  const [whole = "0", fraction = ""] = cents.toFixed(2).split(".");
  const sign = value < 0 && cents !== 0 ? "-" : "";
  return `${sign}${groupDigits(Number(whole))},${fraction}${NO_BREAK_SPACE}€`;
}

export type EuroInput = { kind: "amount"; euros: number } | { kind: "empty" } | { kind: "invalid" };

const GROUPED_GERMAN = /^\d{1,3}(?:\.\d{3})+(?:,\d{1,2})?$/;
const PLAIN_GERMAN = /^\d+(?:,\d{1,2})?$/;
const PLAIN_POINT = /^\d+(?:\.\d{1,2})?$/;

/**
 * A typed amount: "12.500 €" → 12500, "EUR 99,9" → 99.9, "1234.56" → 1234.56; nothing typed is
 * empty; signs, more than two decimals, stray letters and mixed separators are invalid.
 */
export function parseEuroInput(text: string): EuroInput {
  const bare = text.replace(/€/g, "").replace(/eur/gi, "").replace(/\s/g, "");
  if (bare === "") return { kind: "empty" };
  if (GROUPED_GERMAN.test(bare)) return { kind: "amount", euros: Number(bare.replace(/\./g, "").replace(",", ".")) };
  if (PLAIN_GERMAN.test(bare)) return { kind: "amount", euros: Number(bare.replace(",", ".")) };
  if (PLAIN_POINT.test(bare)) return { kind: "amount", euros: Number(bare) };
  return { kind: "invalid" };
}

/** 1234.5 → "1.234,50 €": always two decimals, rounded half up, a no-break space before the sign. */
export function formatMoney(euros: number): string {
  const cents = roundHalfUp(Math.abs(euros), 2);
  const [whole = "0", fraction = "00"] = cents.toFixed(2).split(".");
  const sign = euros < 0 && cents !== 0 ? "-" : "";
  return `${sign}${formatAmount(Number(whole))},${fraction}${NO_BREAK_SPACE}€`;
}

/** Whole euros, halves up and without thousands separator ("1500 €"); "—" for no amount. */
export function formatWholeEuros(euros: number | null | undefined): string {
  if (!isAmount(euros)) return "\u2014";
  return `${roundHalfUp(euros)} €`;
}

/**
 * A typed plain decimal number: trimmed, the first comma read as a point, no digit grouping and no
 * euro sign; anything not a finite number is none. Signs pass: the callers judge the range.
 */
export function parsePlainAmount(text: string): number | null {
  const trimmed = text.trim().replace(",", ".");
  if (trimmed === "") return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
}
