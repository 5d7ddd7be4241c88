// The CRM: companies, contacts, leads, pipelines and documents. Other features import it only
// through here, and it offers only what they use. What each part holds: README.md beside this file.
export type {
  CompanyListRow,
  DuplicateCandidate,
  LeadPickerRow,
  LeadPriority,
  LeadStatus,
} from "./types";
export { crmKeys } from "./keys";

// Data functions: plain async reads and writes; a failed write throws its German message.
export {
  checkCompanyDuplicates,
  checkContactDuplicates,
  createCompany,
  createContact,
  fetchCompanies,
  fetchCompany,
} from "./companiesApi";
export { searchLeadsForPicker } from "./leadsApi";
export { addLeadNote, assignLead, createLead, softDeleteLead } from "./writesApi";
export { registerDocument, softDeleteDocument } from "./documentsApi";

// Hooks: cached reads.
export { useFollowUpCount, useHottestLeads, useLeadCount } from "./crmQueries";

// Vocabulary: labels, tones, option orders, timeline texts, error texts.
export {
  companyTypeLabel,
  labelForSourceType,
  leadPriorityLabels,
  leadStatusLabels,
  stageLabel,
} from "./vocabulary/labels";
export { translateCrmError } from "./vocabulary/errors";
