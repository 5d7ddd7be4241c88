// Euro amounts as the prospecting screens show them.
const euro = new Intl.NumberFormat("de-DE", {
  style: "currency",
  currency: "EUR",
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
});

/** 1234.5 → "1.234,50 €" (no-break space before the sign). */
export function formatMoney(euros: number): string {
  return euro.format(euros).replace(/\s/u, "\u00a0");
}

/** Whole euros, halves up and without thousands separator: the key figure "Monatsbudget". */
export function formatWholeEuros(euros: number | null | undefined): string {
  if (euros === null || euros === undefined || !Number.isFinite(euros)) return "—";
  return `${Math.floor(euros + 0.5)} €`;
}

/** A typed amount: trimmed, the first comma read as a point; anything not a finite number is none. */
export function parseAmount(text: string): number | null {
  const trimmed = text.trim().replace(",", ".");
  if (trimmed === "") return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
}
