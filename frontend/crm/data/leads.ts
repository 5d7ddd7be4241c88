// Reads of leads and their timelines: the lists, the board columns, the figures of the dashboard
// and the home screen, the picker, one lead and its timeline.
import { backendClient } from "../../data/client";
import { containsPattern } from "../../data/search";
import type {
  Lead,
  LeadActivity,
  LeadListFilters,
  LeadPickerRow,
  LeadSourceCount,
  LeadTableRow,
  MyLeadsRow,
} from "../types";
import { ASCENDING, countOf, pageRange, PAGE_SIZE, rowOf, rowsOf, SCORE_DESCENDING } from "./request";

export const LEAD_LIST_COLUMNS =
  "id, score, priority, status, next_action, next_action_at, assigned_to, company_id, pipeline_stage_id, created_at, " +
  "companies(name, city, league), pipeline_stages(name, stage_key)";
/** The company embedded as an inner join, so a search on its name drops leads without one. */
export const SEARCHED_LEAD_LIST_COLUMNS =
  "id, score, priority, status, next_action, next_action_at, assigned_to, company_id, pipeline_stage_id, created_at, " +
  "companies!inner(name, city, league), pipeline_stages(name, stage_key)";
export const MY_LEADS_COLUMNS =
  "id, score, priority, status, next_action, next_action_at, assigned_to, company_id, pipeline_stage_id, created_at, " +
  "company_name, company_city, stage_name, stage_key";
export const LEAD_DETAIL_COLUMNS =
  "*, companies(*), contacts:primary_contact_id(*), pipeline_stages(name, stage_key, is_won, is_lost), pipelines(id, name)";
/** The picker without a search: leads without a company are offered too (companies null). */
export const LEAD_PICKER_COLUMNS = "id, score, company_id, companies(name)";
/** The picker with a search on the company's name, which needs the company as an inner join. */
export const SEARCHED_LEAD_PICKER_COLUMNS = "id, score, company_id, companies!inner(name)";

export const HOTTEST_LEADS_LIMIT = 5;
export const FOLLOW_UP_ALERTS_LIMIT = 50;
export const LEAD_PICKER_LIMIT = 20;

export interface LeadPageArgs {
  workspaceId: string;
  page: number;
  filters?: LeadListFilters;
}

/** One page of the "Meine" list: its rows and how many rows the backend sent for it. */
export interface MyLeadsPage {
  rows: LeadTableRow[];
  /** Rows the read returned before rows without an id were dropped; a full page has PAGE_SIZE. */
  rawCount: number;
}

const workspaceLeads = (workspaceId: string, columns = LEAD_LIST_COLUMNS) =>
  backendClient.from("leads").select(columns).eq("workspace_id", workspaceId).is("deleted_at", null);

const countLeads = (workspaceId: string) =>
  backendClient.from("leads").select("id", { count: "exact", head: true }).eq("workspace_id", workspaceId).is("deleted_at", null);

export function normalizeLeadTableRow(row: LeadTableRow): LeadTableRow {
  return {
    id: row.id,
    score: row.score,
    priority: row.priority,
    status: row.status,
    next_action: row.next_action,
    next_action_at: row.next_action_at,
    assigned_to: row.assigned_to,
    company_id: row.company_id,
    pipeline_stage_id: row.pipeline_stage_id,
    created_at: row.created_at,
    companies: row.companies,
    pipeline_stages: row.pipeline_stages,
  };
}

/** A row of `my_leads` in the lists' row shape; null only for a row without an id. */
export function normalizeMyLeadsRow(row: MyLeadsRow): LeadTableRow | null {
  if (!row.id) return null;
  return {
    id: row.id,
    score: row.score,
    priority: row.priority as LeadTableRow["priority"],
    status: row.status as LeadTableRow["status"],
    next_action: row.next_action,
    next_action_at: row.next_action_at,
    assigned_to: row.assigned_to,
    company_id: row.company_id,
    pipeline_stage_id: row.pipeline_stage_id,
    created_at: row.created_at as string,
    companies: row.company_name ? { name: row.company_name, city: row.company_city, league: null } : null,
    pipeline_stages: row.stage_name && row.stage_key ? { name: row.stage_name, stage_key: row.stage_key } : null,
  };
}

/** The signed-in user's leads (the view names no user); the assignee filter does not apply here. */
export async function fetchMyLeads({ workspaceId, page, filters = {} }: LeadPageArgs): Promise<MyLeadsPage> {
  let query = backendClient.from("my_leads").select(MY_LEADS_COLUMNS).eq("workspace_id", workspaceId).is("deleted_at", null);
  if (filters.stageId) query = query.eq("pipeline_stage_id", filters.stageId);
  if (filters.priority) query = query.eq("priority", filters.priority);
  if (filters.status) query = query.eq("status", filters.status);
  if (filters.search) query = query.ilike("company_name", containsPattern(filters.search));
  const raw = rowsOf<MyLeadsRow>(await query.order("score", SCORE_DESCENDING).order("id", ASCENDING).range(...pageRange(page)));
  const rows = raw.map(normalizeMyLeadsRow).filter((row): row is LeadTableRow => row !== null);
  return { rows, rawCount: raw.length };
}

/** The "Alle" list; with a search only leads whose company's name contains it. */
export async function fetchWorkspaceLeads({
  workspaceId,
  page,
  filters,
}: LeadPageArgs & { filters: LeadListFilters }): Promise<LeadTableRow[]> {
  let query = workspaceLeads(workspaceId, filters.search ? SEARCHED_LEAD_LIST_COLUMNS : LEAD_LIST_COLUMNS);
  if (filters.search) query = query.ilike("companies.name", containsPattern(filters.search));
  if (filters.stageId) query = query.eq("pipeline_stage_id", filters.stageId);
  if (filters.assigneeId) query = query.eq("assigned_to", filters.assigneeId);
  if (filters.priority) query = query.eq("priority", filters.priority);
  if (filters.status) query = query.eq("status", filters.status);
  const rows = rowsOf<LeadTableRow>(await query.order("score", SCORE_DESCENDING).order("id", ASCENDING).range(...pageRange(page)));
  return rows.map(normalizeLeadTableRow);
}

/** One page of a board column: the stage's leads of every status. */
export async function fetchLeadsByStage({
  workspaceId,
  stageId,
  page,
}: {
  workspaceId: string;
  stageId: string;
  page: number;
}): Promise<LeadTableRow[]> {
  const query = workspaceLeads(workspaceId).eq("pipeline_stage_id", stageId);
  return rowsOf(await query.order("score", SCORE_DESCENDING).order("id", ASCENDING).range(...pageRange(page)));
}

/** The five active leads with the highest scores; leads without a score are left out. */
export async function fetchHottestLeads(workspaceId: string): Promise<LeadTableRow[]> {
  const query = workspaceLeads(workspaceId).eq("status", "ACTIVE").not("score", "is", null);
  return rowsOf(await query.order("score", SCORE_DESCENDING).order("id", ASCENDING).limit(HOTTEST_LEADS_LIMIT));
}

/** Active leads without a next action date or with one strictly before `now`. */
const followUpFilter = (now: Date) => `next_action_at.is.null,next_action_at.lt.${now.toISOString()}`;

/** The first 50 due follow-ups: leads without a date first, then the oldest dates. */
export async function fetchFollowUpAlerts(workspaceId: string, now = new Date()): Promise<LeadTableRow[]> {
  const query = workspaceLeads(workspaceId).eq("status", "ACTIVE").or(followUpFilter(now));
  return rowsOf(
    await query
      .order("next_action_at", { ascending: true, nullsFirst: true })
      .order("id", ASCENDING)
      .limit(FOLLOW_UP_ALERTS_LIMIT),
  );
}

/** How many follow-ups are due, exactly, by the filter of `fetchFollowUpAlerts`. */
export async function fetchFollowUpCount(workspaceId: string, now = new Date()): Promise<number> {
  return countOf(await countLeads(workspaceId).eq("status", "ACTIVE").or(followUpFilter(now)));
}

/** The workspace's leads, whatever their status. */
export async function fetchLeadCount(workspaceId: string): Promise<number> {
  return countOf(await countLeads(workspaceId));
}

/** Monday 00:00 local time of the week of `now` (on a Sunday the Monday six days before). */
export function startOfWeek(now = new Date()): Date {
  const start = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  start.setDate(start.getDate() - ((start.getDay() + 6) % 7));
  return start;
}

export async function fetchNewLeadsThisWeekCount(workspaceId: string, now = new Date()): Promise<number> {
  return countOf(await countLeads(workspaceId).gte("created_at", startOfWeek(now).toISOString()));
}

interface SourceCountRow {
  source_type: string | null;
  lead_count: number | string;
}

/** All leads of the workspace counted by source, largest group first; no source counts under null. */
export async function fetchLeadSourceBreakdown(workspaceId: string): Promise<LeadSourceCount[]> {
  const rows = rowsOf<SourceCountRow>(
    await backendClient
      .from("lead_source_counts")
      .select("source_type, lead_count")
      .eq("workspace_id", workspaceId)
      .order("lead_count", { ascending: false })
      .order("source_type", { ascending: true, nullsFirst: false }),
  );
  return rows.map((row) => ({ sourceType: row.source_type, count: Number(row.lead_count) }));
}

/**
 * Up to 20 leads by score; with a search only those whose company's name contains it. A lead whose
 * company was deleted is no link target and is not offered: the embed reads only live companies,
 * so such a lead comes with a company id but without its company.
 */
export async function searchLeadsForPicker({ workspaceId, search }: { workspaceId: string; search?: string }): Promise<LeadPickerRow[]> {
  let query = workspaceLeads(workspaceId, search ? SEARCHED_LEAD_PICKER_COLUMNS : LEAD_PICKER_COLUMNS).is("companies.deleted_at", null);
  if (search) query = query.ilike("companies.name", containsPattern(search));
  const rows = rowsOf<LeadPickerRow>(await query.order("score", SCORE_DESCENDING).order("id", ASCENDING).limit(LEAD_PICKER_LIMIT));
  return rows.filter((row) => row.company_id === null || row.companies !== null);
}

/** One lead by id with its company, primary contact, stage and pipeline, also a deleted one. */
export async function fetchLead(leadId: string): Promise<Lead> {
  return rowOf(await backendClient.from("leads").select(LEAD_DETAIL_COLUMNS).eq("id", leadId).single());
}

/** One page of a lead's timeline, newest first. */
export async function fetchLeadActivities({ leadId, page }: { leadId: string; page: number }): Promise<LeadActivity[]> {
  return rowsOf(
    await backendClient
      .from("lead_activities")
      .select("*")
      .eq("lead_id", leadId)
      .order("occurred_at", { ascending: false })
      .order("id", ASCENDING)
      .range(...pageRange(page)),
  );
}

/** True when the next action has no date or its moment lies before `now`; exactly now is not overdue. */
export function isFollowUpOverdue(nextActionAt: string | null | undefined, now = new Date()): boolean {
  if (!nextActionAt) return true;
  return new Date(nextActionAt).getTime() < now.getTime();
}

/** A next page exists while the last one was full; its number is the count of pages loaded. */
export function nextPageNumber(lastPageRows: number, pagesLoaded: number): number | undefined {
  return lastPageRows === PAGE_SIZE ? pagesLoaded : undefined;
}
