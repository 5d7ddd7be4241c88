// The workspace's companies, contacts and leads as CSV files, read in pages of 1,000 rows.
import { toBackendError } from "../../data/backendError";
import { backendClient } from "../../data/client";
import {
  companyTypeLabel,
  labelForSourceType,
  leadPriorityLabels,
  leadStatusLabels,
  stageLabel,
  type LeadPriority,
  type LeadStatus,
} from "../../crm";
import { formatEuro } from "../../ui/money";
import { COMPANY_EXPORT_HEADERS, CONTACT_EXPORT_HEADERS, LEAD_EXPORT_HEADERS } from "./exportHeaders";
import { germanShortDate, toCsv } from "./toCsv";

export type ExportKind = "Unternehmen" | "Kontakte" | "Leads";
export const EXPORT_KINDS: readonly ExportKind[] = ["Unternehmen", "Kontakte", "Leads"];

export const EXPORT_PAGE_ROWS = 1000;
export const EXPORT_MAX_PAGES = 20;
export const EXPORT_MAX_ROWS = EXPORT_PAGE_ROWS * EXPORT_MAX_PAGES;

export interface CsvExport {
  text: string;
  rows: number;
  /** More rows exist than the export may hold; the file has the first EXPORT_MAX_ROWS. */
  capped: boolean;
}

/** Reads rows from..to (inclusive) of one ordered table read. */
type PageRead = (from: number, to: number) => PromiseLike<{ data: unknown; error: unknown }>;

/** Pages until one is short or the cap is reached; whether rows lie beyond the cap is looked up once. */
export async function readAllPages<T>(read: PageRead): Promise<{ rows: T[]; capped: boolean }> {
  const rows: T[] = [];
  for (let page = 0; page < EXPORT_MAX_PAGES; page += 1) {
    const from = page * EXPORT_PAGE_ROWS;
    const { data, error } = await read(from, from + EXPORT_PAGE_ROWS - 1);
    if (error) throw toBackendError(error);
    const pageRows = (data ?? []) as T[];
    rows.push(...pageRows);
    if (pageRows.length < EXPORT_PAGE_ROWS) return { rows, capped: false };
  }
  const { data, error } = await read(EXPORT_MAX_ROWS, EXPORT_MAX_ROWS);
  if (error) throw toBackendError(error);
  return { rows, capped: ((data ?? []) as unknown[]).length > 0 };
}

const ASC = { ascending: true } as const;

/** The workspace's live rows of one table, ordered by one column and then the id. */
function readLiveRows<T>(table: string, columns: string, workspaceId: string, orderBy: string) {
  return readAllPages<T>((from, to) =>
    backendClient
      .from(table)
      .select(columns)
      .eq("workspace_id", workspaceId)
      .is("deleted_at", null)
      .order(orderBy, ASC)
      .order("id", ASC)
      .range(from, to),
  );
}

/** A row of the export's table read. */
export interface CompanyExportRow {
  name: string;
  city: string | null;
  website: string | null;
  company_type: string | null;
  league: string | null;
  created_at: string | null;
}

export async function exportCompanies(workspaceId: string): Promise<CsvExport> {
  const { rows, capped } = await readLiveRows<CompanyExportRow>("companies", "name, city, website, company_type, league, created_at", workspaceId, "name");
  const text = toCsv(
    COMPANY_EXPORT_HEADERS,
    rows.map((row) => [
      row.name,
      row.city,
      row.website,
      companyTypeLabel(row.company_type) ?? "",
      row.league,
      germanShortDate(row.created_at),
    ]),
  );
  return { text, rows: rows.length, capped };
}

/** A row of the export's table read. */
export interface ContactExportRow {
  full_name: string | null;
  first_name: string | null;
  last_name: string | null;
  job_title: string | null;
  business_email: string | null;
  business_phone: string | null;
  is_decision_maker: boolean | null;
  companies: { name: string | null } | null;
}

export async function exportContacts(workspaceId: string): Promise<CsvExport> {
  const { rows, capped } = await readLiveRows<ContactExportRow>(
    "contacts",
    "full_name, first_name, last_name, job_title, business_email, business_phone, is_decision_maker, companies(name)",
    workspaceId,
    "full_name",
  );
  const text = toCsv(
    CONTACT_EXPORT_HEADERS,
    rows.map((row) => [
      row.full_name,
      row.first_name,
      row.last_name,
      row.job_title,
      row.companies?.name,
      row.business_email,
      row.business_phone,
      row.is_decision_maker ? "ja" : "nein",
    ]),
  );
  return { text, rows: rows.length, capped };
}

/** A row of the export's table read. */
export interface LeadExportRow {
  status: string | null;
  priority: string | null;
  score: number | null;
  potential_value: number | string | null;
  next_action: string | null;
  next_action_at: string | null;
  assigned_to: string | null;
  source_type: string | null;
  created_at: string | null;
  companies: { name: string | null; city: string | null } | null;
  pipeline_stages: { name: string | null } | null;
}

/** The owner column's text for a user id, or for none. */
export type OwnerText = (userId: string | null) => string;

export async function exportLeads(workspaceId: string, ownerText: OwnerText): Promise<CsvExport> {
  const { rows, capped } = await readLiveRows<LeadExportRow>(
    "leads",
    "status, priority, score, potential_value, next_action, next_action_at, assigned_to, source_type, created_at, companies(name, city), pipeline_stages(name)",
    workspaceId,
    "created_at",
  );
  const text = toCsv(
    LEAD_EXPORT_HEADERS,
    rows.map((row) => [
      row.companies?.name,
      row.companies?.city,
      stageLabel(row.pipeline_stages?.name),
      row.status ? (leadStatusLabels[row.status as LeadStatus] ?? row.status) : "",
      row.priority ? (leadPriorityLabels[row.priority as LeadPriority] ?? row.priority) : "",
      row.score === null || row.score === undefined ? "" : String(row.score),
      row.potential_value === null || row.potential_value === undefined ? "" : formatEuro(Number(row.potential_value)),
      row.next_action,
      germanShortDate(row.next_action_at),
      ownerText(row.assigned_to),
      labelForSourceType(row.source_type),
      germanShortDate(row.created_at),
    ]),
  );
  return { text, rows: rows.length, capped };
}

/** Display names of the workspace's active members; "Unbekannt" for others, "Nicht zugewiesen" for none. */
export function ownerTextFrom(names: ReadonlyMap<string, string>): OwnerText {
  return (userId) => (userId ? (names.get(userId) ?? "Unbekannt") : "Nicht zugewiesen");
}

/** "RIVO-{kind}-{workspace}-{yyyy-mm-dd}.csv" with the local date. */
export function exportFileName(kind: string, workspaceName: string, now: Date = new Date()): string {
  const pad = (value: number) => String(value).padStart(2, "0");
  const date = `${String(now.getFullYear()).padStart(4, "0")}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
  return `RIVO-${kind}-${workspaceName}-${date}.csv`;
}
