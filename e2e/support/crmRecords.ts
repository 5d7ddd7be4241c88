// CRM rows a test makes for itself and names, through the database functions the page calls. A file
// of a lane runs after others on the same stand-in, in no fixed order, so a demo row it would pick
// may have been changed or deleted by one of them (a lead whose company was deleted, say).
import type { SupabaseClient } from "@supabase/supabase-js";

export const NORD = "20000000-0000-4000-8000-000000000001";

/** Calls a database function and returns its answer; a refusal throws with the function's name. */
export async function call<T = unknown>(db: SupabaseClient, fn: string, args: Record<string, unknown>): Promise<T> {
  const { data, error } = await db.rpc(fn, args);
  if (error) throw new Error(`${fn}: ${error.message}`);
  return data as T;
}

export function createCompany(db: SupabaseClient, name: string, fields: { city?: string; website?: string } = {}, workspaceId = NORD): Promise<string> {
  return call<string>(db, "create_company", { p_workspace_id: workspaceId, p_name: name, p_city: fields.city ?? null, p_website: fields.website ?? null });
}

export function createContact(
  db: SupabaseClient,
  fullName: string,
  fields: { companyId?: string; email?: string } = {},
  workspaceId = NORD,
): Promise<string> {
  return call<string>(db, "create_contact", {
    p_workspace_id: workspaceId,
    p_full_name: fullName,
    p_company_id: fields.companyId ?? null,
    p_business_email: fields.email ?? null,
  });
}

type Priority = "LOW" | "MEDIUM" | "HIGH" | "URGENT";

/** A lead of the caller's on that company (MEDIUM unless `priority` says otherwise). */
export function createLead(
  db: SupabaseClient,
  companyId: string,
  fields: { contactId?: string; priority?: Priority } = {},
  workspaceId = NORD,
): Promise<string> {
  return call<string>(db, "create_lead", {
    p_workspace_id: workspaceId,
    p_company_id: companyId,
    p_primary_contact_id: fields.contactId ?? null,
    p_priority: fields.priority ?? null,
  });
}

export interface OwnLead {
  leadId: string;
  companyId: string;
  company: string;
}

/** A company named `company` with one lead of the caller's. */
export async function createCompanyWithLead(
  db: SupabaseClient,
  company: string,
  fields: { city?: string; priority?: Priority } = {},
  workspaceId = NORD,
): Promise<OwnLead> {
  const companyId = await createCompany(db, company, { city: fields.city }, workspaceId);
  const leadId = await createLead(db, companyId, { priority: fields.priority }, workspaceId);
  return { leadId, companyId, company };
}
