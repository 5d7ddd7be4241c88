// The CRM's query keys. Queries and invalidations both take their keys from here; nothing else
// writes a CRM key by hand. Invalidating a key marks every query whose key begins with it stale.
import { workspaceMembersKey } from "../data/members";
import type { LeadListFilters } from "./types";

export const crmKeys = {
  all: ["crm"] as const,
  workspace: (workspaceId: string) => ["crm", workspaceId] as const,

  companies: (workspaceId: string) => ["crm", workspaceId, "companies"] as const,
  companyList: (workspaceId: string, search: string) => ["crm", workspaceId, "companies", search] as const,
  company: (companyId: string) => ["crm", "company", companyId] as const,
  companyContacts: (companyId: string) => ["crm", "company", companyId, "contacts"] as const,
  companyLeads: (companyId: string) => ["crm", "company", companyId, "leads"] as const,

  contacts: (workspaceId: string) => ["crm", workspaceId, "contacts"] as const,
  contactList: (workspaceId: string, search: string) => ["crm", workspaceId, "contacts", search] as const,
  contact: (contactId: string) => ["crm", "contact", contactId] as const,

  /** One lead and, below it, its timeline. */
  lead: (leadId: string) => ["crm", "lead", leadId] as const,
  leadActivities: (leadId: string) => ["crm", "lead", leadId, "activities"] as const,

  /** Every lead list, board column and lead figure of a workspace. */
  leads: (workspaceId: string) => ["crm", workspaceId, "leads"] as const,
  myLeads: (workspaceId: string, filters: LeadListFilters) => ["crm", workspaceId, "leads", "mine", filters] as const,
  workspaceLeads: (workspaceId: string, filters: LeadListFilters) => ["crm", workspaceId, "leads", "all", filters] as const,
  leadsByStage: (workspaceId: string, stageId: string) => ["crm", workspaceId, "leads", "stage", stageId] as const,
  hottestLeads: (workspaceId: string) => ["crm", workspaceId, "leads", "hottest"] as const,
  followUpAlerts: (workspaceId: string) => ["crm", workspaceId, "leads", "follow-up-alerts"] as const,
  followUpCount: (workspaceId: string) => ["crm", workspaceId, "leads", "follow-up-count"] as const,
  newLeadsThisWeek: (workspaceId: string) => ["crm", workspaceId, "leads", "new-this-week"] as const,
  leadSourceBreakdown: (workspaceId: string) => ["crm", workspaceId, "leads", "source-breakdown"] as const,
  leadCount: (workspaceId: string) => ["crm", workspaceId, "leads", "count"] as const,

  pipeline: (workspaceId: string) => ["crm", workspaceId, "pipeline"] as const,
  defaultPipeline: (workspaceId: string) => ["crm", workspaceId, "pipeline", "default"] as const,
  /** Every pipeline's overview. */
  pipelineOverviews: ["crm", "pipeline-overview"] as const,
  pipelineOverview: (pipelineId: string) => ["crm", "pipeline-overview", pipelineId] as const,

  workspaceMembers: (workspaceId: string) => workspaceMembersKey(workspaceId),

  // A lead's documents live in the "documents" domain; the CRM reads and refreshes them.
  documents: ["documents"] as const,
  leadDocuments: (leadId: string) => ["documents", "lead", leadId] as const,
};
