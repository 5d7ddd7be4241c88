// The CRM: companies, contacts, leads, pipelines and documents. Other features import it only
// through here. What each part offers: README.md beside this file.
export type * from "./types";
export { crmKeys } from "./keys";

// Data functions: plain async reads and writes; a failed write throws its German message.
export { PAGE_SIZE } from "./data/request";
export {
  checkCompanyDuplicates,
  checkContactDuplicates,
  COMPANY_LIST_COLUMNS,
  createCompany,
  createContact,
  fetchCompanies,
  fetchCompany,
  fetchCompanyContacts,
  fetchCompanyLeads,
  fetchContact,
  fetchContacts,
} from "./data/companies";
export {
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
  isFollowUpOverdue,
  LEAD_LIST_COLUMNS,
  normalizeLeadTableRow,
  normalizeMyLeadsRow,
  searchLeadsForPicker,
  startOfWeek,
  type MyLeadsPage,
} from "./data/leads";
export {
  addLeadNote,
  assignLead,
  createLead,
  deleteCompany,
  deleteContact,
  deleteLeadNote,
  EDIT_RPCS,
  moveLeadStage,
  setLeadNextAction,
  setLeadScore,
  setLeadStatus,
  setLeadValue,
  softDeleteLead,
  updateCompany,
  updateContact,
  updateLeadNote,
} from "./data/writes";
export { createDefaultSalesPipeline, fetchDefaultPipeline, fetchPipelineOverview } from "./data/pipelines";
export {
  createDocumentUrl,
  DOCUMENT_BUCKET,
  DOCUMENT_OPEN_FAILED,
  DOCUMENT_URL_SECONDS,
  fetchLeadDocuments,
  registerDocument,
  softDeleteDocument,
} from "./data/documents";

// Hooks: cached reads, writes with their refresh, change feeds.
export {
  FIGURES_FRESH_MS,
  useCompanies,
  useCompany,
  useCompanyContacts,
  useCompanyLeads,
  useContact,
  useContacts,
  useFollowUpAlerts,
  useFollowUpCount,
  useHottestLeads,
  useLead,
  useLeadActivities,
  useLeadCount,
  useLeadsByStage,
  useLeadSourceBreakdown,
  useMyLeads,
  useNewLeadsThisWeek,
  useWorkspaceLeads,
} from "./hooks/queries";
export {
  refreshLeads,
  useAddLeadNote,
  useAssignLead,
  useCheckCompanyDuplicates,
  useCheckContactDuplicates,
  useCreateCompany,
  useCreateContact,
  useCreateLead,
  useDeleteCompany,
  useDeleteContact,
  useMoveLeadStage,
  useSetLeadNextAction,
  useSetLeadScore,
  useSetLeadStatus,
  useSetLeadValue,
  useSoftDeleteLead,
  useUpdateCompany,
  useUpdateContact,
} from "./hooks/mutations";
export {
  useCreateDefaultSalesPipeline,
  useDefaultPipeline,
  useLeadDocuments,
  usePipelineOverview,
} from "./hooks/pipelineQueries";
export { useLeadActivitiesRealtime, useLeadsRealtime } from "./hooks/realtime";

// Vocabulary: labels, tones, option orders, timeline texts, error texts.
export {
  companyTypeLabel,
  companyTypeLabels,
  isLeadStatus,
  labelForActivityType,
  labelForSourceType,
  leadActivityTypeLabels,
  leadPriorityLabels,
  leadPriorityOptions,
  leadPriorityTones,
  leadStatusLabels,
  leadStatusOptions,
  leadStatusTones,
  SOURCE_TYPE_UNKNOWN,
  sourceTypeLabels,
  sourceTypeOptions,
  stageLabel,
  stageLabels,
} from "./vocabulary/labels";
export { describeActivity } from "./vocabulary/describeActivity";
export { crmErrorTable, translateCrmError } from "./vocabulary/errors";
export { computePipelineMetrics, formatWinRate, type PipelineMetrics } from "./metrics";
