// The import's backend operations over the CRM's own data functions.
import {
  assignLead,
  checkCompanyDuplicates,
  checkContactDuplicates,
  createCompany,
  createContact,
  createLead,
  fetchCompany,
  type DuplicateCandidate,
} from "../../crm";
import { citiesAgree, comparableName, type ImportApi } from "./runImport";
import type { ImportRecord } from "./records";

const IMPORT_SOURCE = "import";

/**
 * The existing company among the duplicate check's candidates, in their order: a match of website,
 * or of name and place; or an equal name whose place agrees with the record's (equal, or unknown on
 * one side). `cityOf` reads a candidate's place only when that decides.
 */
export async function pickExistingCompany(
  record: ImportRecord,
  candidates: readonly DuplicateCandidate[],
  cityOf: (companyId: string) => Promise<string | null>,
): Promise<string | null> {
  const name = comparableName(record.company);
  for (const candidate of candidates) {
    const id = candidate.candidate_company_id;
    if (!id) continue;
    if (candidate.match_type === "DOMAIN_EXACT" || candidate.match_type === "NAME_CITY_EXACT") return id;
    if (comparableName(candidate.candidate_name) !== name) continue;
    if (!record.city || citiesAgree(record.city, await cityOf(id))) return id;
  }
  return null;
}

export function createImportApi(workspaceId: string, userId: string | null | undefined): ImportApi {
  return {
    async findCompany(record) {
      const candidates = await checkCompanyDuplicates({
        p_workspace_id: workspaceId,
        p_name: record.company,
        p_website: record.website,
        p_city: record.city,
      });
      return pickExistingCompany(record, candidates, async (id) => (await fetchCompany(id)).city ?? null);
    },
    createCompany(record) {
      return createCompany({
        p_workspace_id: workspaceId,
        p_name: record.company,
        p_city: record.city,
        p_website: record.website,
        p_company_type: record.companyType,
        p_source_type: IMPORT_SOURCE,
      });
    },
    async contactExists(email) {
      const candidates = await checkContactDuplicates({ p_workspace_id: workspaceId, p_business_email: email });
      return candidates.some((candidate) => candidate.match_type === "EMAIL_EXACT");
    },
    createContact(companyId, contact) {
      return createContact({
        p_workspace_id: workspaceId,
        p_company_id: companyId,
        p_full_name: contact.fullName,
        p_first_name: contact.firstName,
        p_last_name: contact.lastName,
        p_job_title: contact.jobTitle,
        p_business_email: contact.email,
        p_business_phone: contact.phone,
        p_source_type: IMPORT_SOURCE,
      });
    },
    async createLead(companyId) {
      const leadId = await createLead({
        p_workspace_id: workspaceId,
        p_company_id: companyId,
        p_priority: "MEDIUM",
        p_source_type: IMPORT_SOURCE,
      });
      // The lead stands without an owner when the assignment fails.
      if (userId && leadId) await assignLead(leadId, userId).catch(() => undefined);
      return leadId ?? null;
    },
  };
}
