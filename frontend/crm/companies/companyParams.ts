// The company form's calls: trimmed texts, empty ones left out.
import type { CompanyDuplicateQuery, CreateCompanyParams } from "../types";

export interface CompanyFormValues {
  name: string;
  website: string;
  city: string;
  type: string;
}

const given = (text: string): string | undefined => {
  const trimmed = text.trim();
  return trimmed === "" ? undefined : trimmed;
};

/** The duplicate check asks by name, website and city; the type takes no part. */
export function companyDuplicateQuery(workspaceId: string, form: CompanyFormValues): CompanyDuplicateQuery {
  const query: CompanyDuplicateQuery = { p_workspace_id: workspaceId, p_name: form.name.trim() };
  const website = given(form.website);
  const city = given(form.city);
  if (website !== undefined) query.p_website = website;
  if (city !== undefined) query.p_city = city;
  return query;
}

/** No source type is sent: the backend's default applies. */
export function createCompanyParams(workspaceId: string, form: CompanyFormValues): CreateCompanyParams {
  const params: CreateCompanyParams = { p_workspace_id: workspaceId, p_name: form.name.trim() };
  const website = given(form.website);
  const type = given(form.type);
  const city = given(form.city);
  if (website !== undefined) params.p_website = website;
  if (type !== undefined) params.p_company_type = type;
  if (city !== undefined) params.p_city = city;
  return params;
}
