// Cached CRM reads. Paged hooks start at page 0 and offer a next page while the last one was full;
// a hook without its id stays idle.
import { useInfiniteQuery, useQuery, type InfiniteData } from "@tanstack/react-query";
import { fetchCompanies, fetchCompany, fetchCompanyContacts, fetchCompanyLeads, fetchContact, fetchContacts } from "./companiesApi";
import {
  fetchFollowUpAlerts,
  fetchFollowUpCount,
  fetchHottestLeads,
  fetchLead,
  fetchLeadActivities,
  fetchLeadCount,
  fetchLeadsByStage,
  fetchLeadSourceBreakdown,
  fetchMyLeads,
  fetchNewLeadsThisWeekCount,
  fetchWorkspaceLeads,
  nextPageNumber,
  type MyLeadsPage,
} from "./leadsApi";
import { crmKeys } from "./keys";
import type { LeadListFilters, LeadTableRow } from "./types";

type Id = string | null | undefined;

/** The dashboard's and the home screen's figures stay fresh for a minute. */
export const FIGURES_FRESH_MS = 60_000;

const pagedRows = {
  initialPageParam: 0,
  getNextPageParam: (lastPage: readonly unknown[], allPages: readonly unknown[]) => nextPageNumber(lastPage.length, allPages.length),
};

export function useCompanies(workspaceId: Id, search = "") {
  return useInfiniteQuery({
    queryKey: crmKeys.companyList(workspaceId ?? "", search),
    queryFn: ({ pageParam }) => fetchCompanies({ workspaceId: workspaceId as string, page: pageParam, search: search || undefined }),
    enabled: Boolean(workspaceId),
    ...pagedRows,
  });
}

export function useCompany(companyId: Id) {
  return useQuery({ queryKey: crmKeys.company(companyId ?? ""), queryFn: () => fetchCompany(companyId as string), enabled: Boolean(companyId) });
}

export function useCompanyContacts(companyId: Id) {
  return useQuery({
    queryKey: crmKeys.companyContacts(companyId ?? ""),
    queryFn: () => fetchCompanyContacts(companyId as string),
    enabled: Boolean(companyId),
  });
}

export function useCompanyLeads(companyId: Id) {
  return useQuery({
    queryKey: crmKeys.companyLeads(companyId ?? ""),
    queryFn: () => fetchCompanyLeads(companyId as string),
    enabled: Boolean(companyId),
  });
}

export function useContacts(workspaceId: Id, search = "") {
  return useInfiniteQuery({
    queryKey: crmKeys.contactList(workspaceId ?? "", search),
    queryFn: ({ pageParam }) => fetchContacts({ workspaceId: workspaceId as string, page: pageParam, search: search || undefined }),
    enabled: Boolean(workspaceId),
    ...pagedRows,
  });
}

export function useContact(contactId: Id) {
  return useQuery({ queryKey: crmKeys.contact(contactId ?? ""), queryFn: () => fetchContact(contactId as string), enabled: Boolean(contactId) });
}

export function useLead(leadId: Id) {
  return useQuery({ queryKey: crmKeys.lead(leadId ?? ""), queryFn: () => fetchLead(leadId as string), enabled: Boolean(leadId) });
}

export function useLeadActivities(leadId: Id) {
  return useInfiniteQuery({
    queryKey: crmKeys.leadActivities(leadId ?? ""),
    queryFn: ({ pageParam }) => fetchLeadActivities({ leadId: leadId as string, page: pageParam }),
    enabled: Boolean(leadId),
    ...pagedRows,
  });
}

/**
 * The "Meine" list. Its pages come out as rows like the other lists; whether a next page exists
 * is decided on the rows the backend sent, before rows without an id were dropped.
 */
export function useMyLeads(workspaceId: Id, filters: LeadListFilters = {}) {
  return useInfiniteQuery({
    queryKey: crmKeys.myLeads(workspaceId ?? "", filters),
    queryFn: ({ pageParam }) => fetchMyLeads({ workspaceId: workspaceId as string, page: pageParam, filters }),
    enabled: Boolean(workspaceId),
    initialPageParam: 0,
    getNextPageParam: (lastPage: MyLeadsPage, allPages: MyLeadsPage[]) => nextPageNumber(lastPage.rawCount, allPages.length),
    select: rowsOfMyLeadsPages,
  });
}

// One function for the hook's life: the query keeps the rows it made from the pages until a page
// comes in, instead of remaking every loaded page's rows on each render.
function rowsOfMyLeadsPages(data: InfiniteData<MyLeadsPage, number>): InfiniteData<LeadTableRow[], number> {
  return { pages: data.pages.map((page) => page.rows), pageParams: data.pageParams };
}

export function useWorkspaceLeads(workspaceId: Id, filters: LeadListFilters = {}) {
  return useInfiniteQuery({
    queryKey: crmKeys.workspaceLeads(workspaceId ?? "", filters),
    queryFn: ({ pageParam }) => fetchWorkspaceLeads({ workspaceId: workspaceId as string, page: pageParam, filters }),
    enabled: Boolean(workspaceId),
    ...pagedRows,
  });
}

export function useLeadsByStage(workspaceId: Id, stageId: Id) {
  return useInfiniteQuery({
    queryKey: crmKeys.leadsByStage(workspaceId ?? "", stageId ?? ""),
    queryFn: ({ pageParam }) => fetchLeadsByStage({ workspaceId: workspaceId as string, stageId: stageId as string, page: pageParam }),
    enabled: Boolean(workspaceId) && Boolean(stageId),
    ...pagedRows,
  });
}

function useFigure<T>(key: readonly unknown[], workspaceId: Id, read: (workspaceId: string) => Promise<T>) {
  // Callers build `key` from `workspaceId`.
  // eslint-disable-next-line @tanstack/query/exhaustive-deps
  return useQuery({
    queryKey: key,
    queryFn: () => read(workspaceId as string),
    enabled: Boolean(workspaceId),
    staleTime: FIGURES_FRESH_MS,
  });
}

export const useHottestLeads = (workspaceId: Id) => useFigure(crmKeys.hottestLeads(workspaceId ?? ""), workspaceId, fetchHottestLeads);
/** The first 50 due follow-ups; their exact number is `useFollowUpCount`. */
export const useFollowUpAlerts = (workspaceId: Id) =>
  useFigure(crmKeys.followUpAlerts(workspaceId ?? ""), workspaceId, (id) => fetchFollowUpAlerts(id));
export const useFollowUpCount = (workspaceId: Id) =>
  useFigure(crmKeys.followUpCount(workspaceId ?? ""), workspaceId, (id) => fetchFollowUpCount(id));
export const useNewLeadsThisWeek = (workspaceId: Id) =>
  useFigure(crmKeys.newLeadsThisWeek(workspaceId ?? ""), workspaceId, (id) => fetchNewLeadsThisWeekCount(id));
export const useLeadSourceBreakdown = (workspaceId: Id) =>
  useFigure(crmKeys.leadSourceBreakdown(workspaceId ?? ""), workspaceId, fetchLeadSourceBreakdown);
export const useLeadCount = (workspaceId: Id) => useFigure(crmKeys.leadCount(workspaceId ?? ""), workspaceId, fetchLeadCount);
