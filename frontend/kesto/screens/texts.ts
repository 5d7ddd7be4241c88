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

// Spend and budget in whole cents (money has no finer part), the spend held to 0…budget; null
// without a budget above 0. Integers keep the bar's halves and its nine tenths exact.
function budgetCents(spent: number, budget: number): { spent: number; budget: number } | null {
  const whole = Math.round(budget * 100);
  if (!(whole > 0)) return null;
  return { spent: Math.min(Math.max(Math.round(spent * 100), 0), whole), budget: whole };
}

/** The filled share of a budget bar, 0–100: 100 × spend ÷ budget, at most 100, halves rounded up. */
export function budgetPercent(spent: number, budget: number): number {
  const cents = budgetCents(spent, budget);
  return cents ? Math.floor((200 * cents.spent + cents.budget) / (2 * cents.budget)) : 0;
}

/** Whether the budget bar warns: from a ratio of 0.9 on, not from a percent that rounds to 90. */
export function budgetWarns(spent: number, budget: number): boolean {
  const cents = budgetCents(spent, budget);
  return cents !== null && 10 * cents.spent >= 9 * cents.budget;
}

/** The filled share of a running run's bar: at least 5, at most 100. */
export const progressPercent = (progress: number | null | undefined) => Math.max(5, Math.min(progress ?? 0, 100));

export const regionsText = (regions: readonly unknown[] | null | undefined) =>
  (regions ?? []).filter((r): r is string => typeof r === "string").join(", ");
