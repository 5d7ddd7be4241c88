// Euro amounts as the prospecting screens show them, built from the CRM's half-up rounding and digit
// grouping rather than the engine's number formatting, so every web view writes the same characters.
import { formatAmount, roundHalfUp } from "../crm";

/** 1234.5 → "1.234,50 €": always two decimals, rounded half up, a no-break space before the sign. */
export function formatMoney(euros: number): string {
  const cents = roundHalfUp(Math.abs(euros), 2);
  const [whole = "0", fraction = "00"] = cents.toFixed(2).split(".");
  const sign = euros < 0 && cents !== 0 ? "-" : "";
  return `${sign}${formatAmount(Number(whole))},${fraction}\u00a0€`;
}

/** Whole euros, halves up and without thousands separator: the key figure "Monatsbudget". */
export function formatWholeEuros(euros: number | null | undefined): string {
  if (euros === null || euros === undefined || !Number.isFinite(euros)) return "—";
  return `${roundHalfUp(euros)} €`;
}

/** A typed amount: trimmed, the first comma read as a point; anything not a finite number is none. */
export function parseAmount(text: string): number | null {
  const trimmed = text.trim().replace(",", ".");
  if (trimmed === "") return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
}
