// The contact form's calls: trimmed texts, empty ones left out, the decision-maker flag always sent.
import type { ContactDuplicateQuery, CreateContactParams } from "../types";

export interface ContactFormValues {
  name: string;
  position: string;
  email: string;
  phone: string;
  companyId: string | null;
  isDecisionMaker: boolean;
}

/** The check by e-mail, or null when there is no address to check. */
export function contactDuplicateQuery(workspaceId: string, form: ContactFormValues): ContactDuplicateQuery | null {
  const email = form.email.trim();
  return email === "" ? null : { p_workspace_id: workspaceId, p_business_email: email };
}

/** First and last name and a source type are not sent; the backend derives and defaults them. */
export function createContactParams(workspaceId: string, form: ContactFormValues): CreateContactParams {
  const params: CreateContactParams = { p_workspace_id: workspaceId, p_full_name: form.name.trim() };
  if (form.companyId) params.p_company_id = form.companyId;
  const texts = { p_job_title: form.position, p_business_email: form.email, p_business_phone: form.phone } as const;
  for (const [key, value] of Object.entries(texts) as [keyof typeof texts, string][]) {
    const trimmed = value.trim();
    if (trimmed !== "") params[key] = trimmed;
  }
  params.p_is_decision_maker = form.isDecisionMaker;
  return params;
}
