// What the page's capture flow runs on: its backend client, the built-in service address, one
// page-wide availability cache and the CRM's lead search and duplicate check.
import { backendClient, env } from "../data";
import { checkCompanyDuplicates, searchLeadsForPicker } from "../crm";
import { createAvailabilityCache } from "./availability";
import type { CaptureDependencies } from "./processCapture";
import type { CompanyMatchCandidate } from "./types";

const availability = createAvailabilityCache();

export const pageCaptureDependencies: CaptureDependencies = {
  client: backendClient,
  captureUrl: env.captureUrl,
  availability,
  searchLeads: async (workspaceId, text) =>
    (await searchLeadsForPicker({ workspaceId, search: text })).map((row) => ({
      id: row.id,
      companyName: row.companies?.name ?? null,
    })),
  checkCompanyDuplicates: async (workspaceId, name) =>
    (await checkCompanyDuplicates({ p_workspace_id: workspaceId, p_name: name }))
      .filter((row) => row.candidate_company_id !== undefined)
      .map(
        (row): CompanyMatchCandidate => ({
          companyId: row.candidate_company_id as string,
          name: row.candidate_name,
          matchType: row.match_type,
          confidence: row.confidence,
        }),
      ),
};
