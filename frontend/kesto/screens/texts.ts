// Dates and counts as the prospecting screen writes them.
const nextRunFormat = new Intl.DateTimeFormat("de-DE", {
  weekday: "short",
  day: "2-digit",
  month: "2-digit",
  hour: "2-digit",
  minute: "2-digit",
});
const dayFormat = new Intl.DateTimeFormat("de-DE", { day: "numeric", month: "numeric", year: "numeric" });
const runStartFormat = new Intl.DateTimeFormat("de-DE", { day: "2-digit", month: "2-digit", hour: "2-digit", minute: "2-digit" });

const valid = (iso: string) => !Number.isNaN(new Date(iso).getTime());

/** "Mo., 13.01., 07:00" */
export const nextRunText = (iso: string) => (valid(iso) ? nextRunFormat.format(new Date(iso)) : iso);
/** "13.1.2025" */
export const dayText = (iso: string) => (valid(iso) ? dayFormat.format(new Date(iso)) : iso);
/** "13.01., 07:00" */
export const runStartText = (iso: string) => (valid(iso) ? runStartFormat.format(new Date(iso)) : iso);

export const runCountText = (count: number | null | undefined) =>
  `${count ?? 0} ${count === 1 ? "Durchlauf" : "Durchläufe"}`;

// A number as the exact decimal it is written as (its shortest form), digits over a power of ten.
function exactDecimal(value: number): { digits: bigint; scale: number } {
  const match = /^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/.exec(String(value));
  if (!match) return { digits: 0n, scale: 0 };
  const [, sign, whole, fraction = "", exponent = "0"] = match;
  let digits = BigInt(`${whole}${fraction}`);
  let scale = fraction.length - Number(exponent);
  if (scale < 0) {
    digits *= 10n ** BigInt(-scale);
    scale = 0;
  }
  return { digits: sign === "-" ? -digits : digits, scale };
}

// Spend and budget as whole numbers of one common unit, exactly as they came (the server may keep
// fractions of a cent), the spend held to 0…budget; null without a finite budget above 0.
function budgetShares(spent: number, budget: number): { spent: bigint; budget: bigint } | null {
  if (!Number.isFinite(budget) || !(budget > 0)) return null;
  const s = exactDecimal(Number.isFinite(spent) ? spent : 0);
  const b = exactDecimal(budget);
  const scale = Math.max(s.scale, b.scale);
  const total = b.digits * 10n ** BigInt(scale - b.scale);
  const used = s.digits * 10n ** BigInt(scale - s.scale);
  return { spent: used < 0n ? 0n : used > total ? total : used, budget: total };
}

/** The filled share of a budget bar, 0–100: 100 × spend ÷ budget, at most 100, halves rounded up. */
export function budgetPercent(spent: number, budget: number): number {
  const shares = budgetShares(spent, budget);
  return shares ? Number((200n * shares.spent + shares.budget) / (2n * shares.budget)) : 0;
}

/** Whether the budget bar warns: from a ratio of 0.9 on, exactly, not from a spend rounded to cents. */
export function budgetWarns(spent: number, budget: number): boolean {
  const shares = budgetShares(spent, budget);
  return shares !== null && 10n * shares.spent >= 9n * shares.budget;
}

/** The filled share of a running run's bar: at least 5, at most 100. */
export const progressPercent = (progress: number | null | undefined) => Math.max(5, Math.min(progress ?? 0, 100));

export const regionsText = (regions: readonly unknown[] | null | undefined) =>
  (regions ?? []).filter((r): r is string => typeof r === "string").join(", ");
