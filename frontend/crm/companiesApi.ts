// Reads and writes of companies and contacts.
import { backendClient } from "../data/client";
import { containsPattern } from "../data/search";
import type {
  Company,
  CompanyDuplicateQuery,
  CompanyLeadRow,
  CompanyListRow,
  Contact,
  ContactDuplicateQuery,
  ContactListRow,
  CreateCompanyParams,
  CreateContactParams,
  DuplicateCandidate,
} from "./types";
import { ASCENDING, callCrmFunction, pageRange, present, rowOf, rowsOf, SCORE_DESCENDING } from "./crmRequest";

export const COMPANY_LIST_COLUMNS = "id, name, city, league, company_type, status";
export const CONTACT_LIST_COLUMNS = "id, full_name, job_title, is_decision_maker, do_not_contact, companies(name)";
export const COMPANY_LEAD_COLUMNS = "id, score, priority, status, pipeline_stages(name, stage_key)";

export interface ListPageArgs {
  workspaceId: string;
  page: number;
  search?: string;
}

/** One page of the workspace's companies by name; with a search only names containing the text. */
export async function fetchCompanies({ workspaceId, page, search }: ListPageArgs): Promise<CompanyListRow[]> {
  let query = backendClient
    .from("companies")
    .select(COMPANY_LIST_COLUMNS)
    .eq("workspace_id", workspaceId)
    .is("deleted_at", null);
  if (search) query = query.ilike("name", containsPattern(search));
  return rowsOf(await query.order("name", ASCENDING).order("id", ASCENDING).range(...pageRange(page)));
}

/** One company by id, also a deleted one; fails when it does not exist or is not visible. */
export async function fetchCompany(companyId: string): Promise<Company> {
  return rowOf(await backendClient.from("companies").select("*").eq("id", companyId).single());
}

export async function fetchCompanyContacts(companyId: string): Promise<Contact[]> {
  return rowsOf(
    await backendClient
      .from("contacts")
      .select("*")
      .eq("company_id", companyId)
      .is("deleted_at", null)
      .order("full_name", ASCENDING)
      .order("id", ASCENDING),
  );
}

export async function fetchCompanyLeads(companyId: string): Promise<CompanyLeadRow[]> {
  return rowsOf(
    await backendClient
      .from("leads")
      .select(COMPANY_LEAD_COLUMNS)
      .eq("company_id", companyId)
      .is("deleted_at", null)
      .order("score", SCORE_DESCENDING)
      .order("id", ASCENDING),
  );
}

/** One page of the workspace's contacts by name; with a search only names containing the text. */
export async function fetchContacts({ workspaceId, page, search }: ListPageArgs): Promise<ContactListRow[]> {
  let query = backendClient
    .from("contacts")
    .select(CONTACT_LIST_COLUMNS)
    .eq("workspace_id", workspaceId)
    .is("deleted_at", null);
  if (search) query = query.ilike("full_name", containsPattern(search));
  return rowsOf(await query.order("full_name", ASCENDING).order("id", ASCENDING).range(...pageRange(page)));
}

/** One contact by id with its company, also a deleted one. */
export async function fetchContact(contactId: string): Promise<Contact> {
  return rowOf(await backendClient.from("contacts").select("*, companies(id, name)").eq("id", contactId).single());
}

/** The new company's id. */
export function createCompany(params: CreateCompanyParams): Promise<string> {
  return callCrmFunction("create_company", present(params));
}

export function checkCompanyDuplicates(query: CompanyDuplicateQuery): Promise<DuplicateCandidate[]> {
  return callCrmFunction<DuplicateCandidate[] | null>("check_company_duplicates", present(query)).then((rows) => rows ?? []);
}

/** The new contact's id. */
export function createContact(params: CreateContactParams): Promise<string> {
  return callCrmFunction("create_contact", present(params));
}

export function checkContactDuplicates(query: ContactDuplicateQuery): Promise<DuplicateCandidate[]> {
  return callCrmFunction<DuplicateCandidate[] | null>("check_contact_duplicates", present(query)).then((rows) => rows ?? []);
}
