// The command palette's search over the active workspace's companies, contacts and leads.
import { useQuery } from "@tanstack/react-query";
import { backendClient } from "../../../data/client";
import { containsPattern } from "../../../data/search";
import { RecordPath } from "../routing/appPaths";

export type SearchKind = "company" | "contact" | "lead";

export interface GlobalSearchResult {
  id: string;
  kind: SearchKind;
  title: string;
  subtitle?: string;
  href: string;
}

export const KIND_LABELS: Readonly<Record<SearchKind, string>> = {
  company: "Unternehmen",
  contact: "Kontakt",
  lead: "Lead",
};

export const HITS_PER_KIND = 5;
const COMPANY_PAGE = 25;
const LEAD_LIMIT = 20;

export interface CompanyHit {
  id: string;
  name: string;
  city: string | null;
}
export interface ContactHit {
  id: string;
  full_name: string;
  job_title: string | null;
  companies: { name: string | null } | null;
}
export interface LeadHit {
  id: string;
  score: number | null;
  companies: { name: string | null } | null;
}

export interface SearchReaders {
  companies: (workspaceId: string, search: string) => Promise<CompanyHit[]>;
  contacts: (workspaceId: string, search: string) => Promise<ContactHit[]>;
  leads: (workspaceId: string, search: string) => Promise<LeadHit[]>;
}

// The palette shows no error text; a failed read only ends the search.
function fail(message: string): never {
  throw new Error(message);
}

const backendReaders: SearchReaders = {
  companies: async (workspaceId, search) => {
    const { data, error } = await backendClient
      .from("companies")
      .select("id, name, city")
      .eq("workspace_id", workspaceId)
      .is("deleted_at", null)
      .ilike("name", containsPattern(search))
      .order("name", { ascending: true })
      .range(0, COMPANY_PAGE - 1);
    if (error) fail(error.message);
    return (data ?? []) as CompanyHit[];
  },
  contacts: async (workspaceId, search) => {
    const { data, error } = await backendClient
      .from("contacts")
      .select("id, full_name, job_title, companies(name)")
      .eq("workspace_id", workspaceId)
      .is("deleted_at", null)
      .ilike("full_name", containsPattern(search))
      .order("full_name", { ascending: true })
      .range(0, COMPANY_PAGE - 1);
    if (error) fail(error.message);
    return (data ?? []) as unknown as ContactHit[];
  },
  leads: async (workspaceId, search) => {
    const { data, error } = await backendClient
      .from("leads")
      .select("id, score, companies!inner(name)")
      .eq("workspace_id", workspaceId)
      .is("deleted_at", null)
      .ilike("companies.name", containsPattern(search))
      .order("score", { ascending: false, nullsFirst: false })
      .limit(LEAD_LIMIT);
    if (error) fail(error.message);
    return (data ?? []) as unknown as LeadHit[];
  },
};

export function companyResult(row: CompanyHit): GlobalSearchResult {
  const result: GlobalSearchResult = { id: row.id, kind: "company", title: row.name, href: RecordPath.company(row.id) };
  if (row.city) result.subtitle = row.city;
  return result;
}

export function contactResult(row: ContactHit): GlobalSearchResult {
  const result: GlobalSearchResult = { id: row.id, kind: "contact", title: row.full_name, href: RecordPath.contact(row.id) };
  const subtitle = row.companies?.name || row.job_title;
  if (subtitle) result.subtitle = subtitle;
  return result;
}

export function leadResult(row: LeadHit): GlobalSearchResult {
  const result: GlobalSearchResult = {
    id: row.id,
    kind: "lead",
    title: row.companies?.name || "Unbekanntes Unternehmen",
    href: RecordPath.lead(row.id),
  };
  if (row.score !== null && row.score !== undefined) result.subtitle = `Score ${Math.round(row.score)}`;
  return result;
}

export async function fetchGlobalSearchResults(
  { workspaceId, search }: { workspaceId: string; search: string },
  readers: SearchReaders = backendReaders,
): Promise<GlobalSearchResult[]> {
  const text = search.trim();
  if (!text) return [];
  const [companies, contacts, leads] = await Promise.all([
    readers.companies(workspaceId, text),
    readers.contacts(workspaceId, text),
    readers.leads(workspaceId, text),
  ]);
  return [
    ...companies.slice(0, HITS_PER_KIND).map(companyResult),
    ...contacts.slice(0, HITS_PER_KIND).map(contactResult),
    ...leads.slice(0, HITS_PER_KIND).map(leadResult),
  ];
}

/** The palette's query keys: the delayed text as typed, not trimmed. */
export const searchKeys = {
  global: (workspaceId: string | null | undefined, search: string) => ["search", "global", workspaceId, search] as const,
};

/** `allowed` is false when the user may read none of the searched kinds: then nothing is read. */
export function useGlobalSearch(workspaceId: string | null | undefined, search: string, allowed = true) {
  return useQuery({
    queryKey: searchKeys.global(workspaceId, search),
    queryFn: () => fetchGlobalSearchResults({ workspaceId: workspaceId as string, search }),
    enabled: allowed && Boolean(workspaceId) && search.trim() !== "",
    staleTime: 10_000,
  });
}
