// The CRM's writes: each calls one database function; a failure is thrown in German.
import type {
  AddLeadNoteInput,
  CreateLeadParams,
  SetLeadNextActionInput,
  SetLeadScoreInput,
  UpdateCompanyInput,
  UpdateContactInput,
  UpdateLeadNoteInput,
} from "./types";
import { callCrmFunction, present } from "./crmRequest";

/** The new lead's id. */
export function createLead(params: CreateLeadParams): Promise<string> {
  return callCrmFunction("create_lead", present(params));
}

export async function assignLead(leadId: string, userId: string): Promise<void> {
  await callCrmFunction("assign_lead", { p_lead_id: leadId, p_user_id: userId });
}

export async function moveLeadStage(leadId: string, stageId: string): Promise<void> {
  await callCrmFunction("move_lead_stage", { p_lead_id: leadId, p_pipeline_stage_id: stageId });
}

export async function setLeadScore({ leadId, score, reason, components }: SetLeadScoreInput): Promise<void> {
  await callCrmFunction("set_lead_score", {
    p_lead_id: leadId,
    p_score: score,
    p_reason: reason,
    p_components: components ?? null,
  });
}

export async function setLeadNextAction({ leadId, nextAction, nextActionAt }: SetLeadNextActionInput): Promise<void> {
  await callCrmFunction("set_lead_next_action", { p_lead_id: leadId, p_next_action: nextAction, p_next_action_at: nextActionAt });
}

/** The function's result as it comes (the new entry's id). */
export function addLeadNote({ leadId, note, title }: AddLeadNoteInput): Promise<unknown> {
  return callCrmFunction("add_lead_note", present({ p_lead_id: leadId, p_note: note, p_title: title }));
}

export async function softDeleteLead(leadId: string): Promise<void> {
  await callCrmFunction("soft_delete_lead", { p_lead_id: leadId });
}

/** The functions behind the edit wrappers, by wrapper. */
export const EDIT_RPCS = {
  updateCompany: "update_company",
  deleteCompany: "soft_delete_company",
  updateContact: "update_contact",
  deleteContact: "soft_delete_contact",
  setLeadValue: "set_lead_value",
  setLeadStatus: "set_lead_status",
  updateNote: "update_lead_note",
  deleteNote: "delete_lead_note",
} as const;

/** An edited text: trimmed, so a cleared field goes as ""; an absent one goes as null (kept as it is). */
function cleaned(value: string | undefined): string | null {
  return value === undefined ? null : value.trim();
}

export function updateCompany({ companyId, name, website, city, companyType, league }: UpdateCompanyInput): Promise<unknown> {
  return callCrmFunction(EDIT_RPCS.updateCompany, {
    p_company_id: companyId,
    p_name: cleaned(name),
    p_website: cleaned(website),
    p_city: cleaned(city),
    p_company_type: cleaned(companyType),
    p_league: cleaned(league),
  });
}

export function deleteCompany(companyId: string): Promise<unknown> {
  return callCrmFunction(EDIT_RPCS.deleteCompany, { p_company_id: companyId });
}

export function updateContact({ contactId, firstName, lastName, jobTitle, email, phone, isDecisionMaker }: UpdateContactInput): Promise<unknown> {
  return callCrmFunction(EDIT_RPCS.updateContact, {
    p_contact_id: contactId,
    p_first_name: cleaned(firstName),
    p_last_name: cleaned(lastName),
    p_job_title: cleaned(jobTitle),
    p_business_email: cleaned(email),
    p_business_phone: cleaned(phone),
    p_is_decision_maker: isDecisionMaker ?? null,
  });
}

export function deleteContact(contactId: string): Promise<unknown> {
  return callCrmFunction(EDIT_RPCS.deleteContact, { p_contact_id: contactId });
}

/** `value` in euros, or null to clear it. */
export function setLeadValue(leadId: string, value: number | null): Promise<unknown> {
  return callCrmFunction(EDIT_RPCS.setLeadValue, { p_lead_id: leadId, p_potential_value: value });
}

/** A reason of blanks only goes as null. */
export function setLeadStatus(leadId: string, status: string, reason?: string | null): Promise<unknown> {
  const trimmed = reason?.trim() ?? "";
  return callCrmFunction(EDIT_RPCS.setLeadStatus, { p_lead_id: leadId, p_status: status, p_reason: trimmed === "" ? null : trimmed });
}

/** Title and text always go trimmed; an empty title as "". */
export function updateLeadNote({ activityId, title, body }: UpdateLeadNoteInput): Promise<unknown> {
  return callCrmFunction(EDIT_RPCS.updateNote, { p_activity_id: activityId, p_title: title.trim(), p_body: body.trim() });
}

export function deleteLeadNote(activityId: string): Promise<unknown> {
  return callCrmFunction(EDIT_RPCS.deleteNote, { p_activity_id: activityId });
}
