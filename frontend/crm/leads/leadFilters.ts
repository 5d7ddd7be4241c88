// The lead list's filter objects. Unset fields are absent, never empty or undefined-but-present, so
// equal choices make equal query keys and share one cache entry.
import type { LeadListFilters } from "../types";

export type LeadScope = "mine" | "all";
export type FilterField = Exclude<keyof LeadListFilters, "search">;

/** The filters with one field set to `value`, or without it for null. */
export function withFilter<K extends FilterField>(filters: LeadListFilters, field: K, value: LeadListFilters[K] | null): LeadListFilters {
  const next: LeadListFilters = { ...filters };
  delete next[field];
  if (value !== null && value !== undefined && value !== "") next[field] = value;
  return next;
}

/**
 * The filters a list query gets: the chosen ones and the search text when there is one. "Meine" has
 * no assignee filter (the user is the assignee), so none goes into its key.
 */
export function queryFilters(filters: LeadListFilters, search: string, scope: LeadScope): LeadListFilters {
  const query: LeadListFilters = {};
  for (const field of ["stageId", "assigneeId", "priority", "status"] as const) {
    if (field === "assigneeId" && scope === "mine") continue;
    const value = filters[field];
    if (value) (query as Record<string, string>)[field] = value;
  }
  if (search !== "") query.search = search;
  return query;
}

/** "1 Lead in der Pipeline" / "<n> Leads in der Pipeline". */
export function pipelineSubtitle(overview: readonly { lead_count: number | null }[]): string {
  const n = overview.reduce((sum, row) => sum + Number(row.lead_count ?? 0), 0);
  return `${n} ${n === 1 ? "Lead" : "Leads"} in der Pipeline`;
}

/** "1 Lead" / "<n> Leads". */
export const leadCountText = (n: number) => `${n} ${n === 1 ? "Lead" : "Leads"}`;
