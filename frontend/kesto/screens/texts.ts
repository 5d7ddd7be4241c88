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

/** The filled share of a budget bar, 0–100. */
export function budgetPercent(spent: number, budget: number): number {
  const ratio = budget > 0 ? Math.min(spent / budget, 1) : 0;
  return Math.round(100 * Math.max(ratio, 0));
}

/** The filled share of a running run's bar: at least 5, at most 100. */
export const progressPercent = (progress: number | null | undefined) => Math.max(5, Math.min(progress ?? 0, 100));

export const regionsText = (regions: readonly unknown[] | null | undefined) =>
  (regions ?? []).filter((r): r is string => typeof r === "string").join(", ");
