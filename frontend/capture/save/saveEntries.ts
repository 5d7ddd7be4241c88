// Saving reviewed entries, one after the other: tasks, appointments, leads with company and contact,
// lead notes, documents, and ideas and unclear items into the device's inbox. Each entry's outcome
// stands on its own; a failure never stops the entries after it.
import type { QuickCaptureEntry, QuickCaptureType, UploadedCaptureFile } from "../types";
import { deniedTypeText } from "../vocabulary";
import type { LocalInboxItem } from "./localInbox";
import { RecordPath } from "../../ui/app/routing/appPaths";

/** The writes saving uses; the page passes the planning and CRM data functions, tests a fake. */
export interface SaveServices {
  createTask(params: {
    p_workspace_id: string;
    p_title: string;
    p_due_at?: string;
    p_company_id?: string;
    p_lead_id?: string;
    p_description?: string;
  }): Promise<string>;
  softDeleteTask(taskId: string): Promise<void>;
  createEvent(params: {
    p_workspace_id: string;
    p_title: string;
    p_start_at: string;
    p_end_at: string;
    p_company_id?: string;
    p_lead_id?: string;
    p_location?: string;
    p_description?: string;
  }): Promise<string>;
  cancelEvent(eventId: string, deleteEvent: boolean): Promise<void>;
  createCompany(params: { p_workspace_id: string; p_name: string }): Promise<string>;
  createContact(params: {
    p_workspace_id: string;
    p_company_id: string;
    p_full_name: string;
    p_business_email?: string;
    p_business_phone?: string;
  }): Promise<string>;
  createLead(params: { p_workspace_id: string; p_company_id: string; p_primary_contact_id?: string }): Promise<string>;
  softDeleteLead(leadId: string): Promise<void>;
  addLeadNote(input: { leadId: string; note: string; title?: string }): Promise<unknown>;
  registerDocument(input: {
    workspaceId: string;
    file: UploadedCaptureFile;
    leadId?: string;
    companyId?: string;
    calendarEventId?: string;
    summary?: string;
  }): Promise<string>;
  softDeleteDocument(documentId: string): Promise<void>;
  appendLocalInboxItems(items: readonly LocalInboxItem[]): Promise<void>;
  removeLocalInboxItem(id: string): Promise<void>;
}

export interface CaptureSaveResult {
  entry: QuickCaptureEntry;
  status: "saved" | "failed";
  linkPath?: string;
  undo?: () => Promise<void>;
  errorMessage?: string;
}


export const NO_DATE_TEXT = "Kein Datum erkannt - bitte beim Bearbeiten ein Datum ergänzen.";
export const NO_LEAD_TEXT = "Kein Lead verknüpft - bitte beim Bearbeiten einen Lead auswählen.";
export const NO_FILE_TEXT = "Datei fehlt - bitte erneut anhängen.";
export const UNKNOWN_TYPE_TEXT = "Unbekannter Eintragstyp.";
export const UNKNOWN_ERROR_TEXT = "Unbekannter Fehler.";
export const DEFAULT_EVENT_MINUTES = 60;

/** The object without the keys whose value is undefined, so the call leaves them out. */
function present<T extends object>(value: T): T {
  return Object.fromEntries(Object.entries(value).filter(([, v]) => v !== undefined)) as T;
}

function failed(entry: QuickCaptureEntry, errorMessage: string): CaptureSaveResult {
  return { entry, status: "failed", errorMessage };
}

export interface SaveContext {
  workspaceId: string;
  userId: string;
  now: () => Date;
}

async function saveOne(services: SaveServices, entry: QuickCaptureEntry, ctx: SaveContext): Promise<CaptureSaveResult> {
  const ws = ctx.workspaceId;
  // What the user may not save is not filed away on the device as if it had been saved.
  if (entry.deniedType) return failed(entry, deniedTypeText(entry.deniedType));
  switch (entry.type as QuickCaptureType) {
    case "task": {
      const id = await services.createTask(
        present({
          p_workspace_id: ws,
          p_title: entry.title,
          p_due_at: entry.resolvedStartAt,
          p_company_id: entry.matchedCompanyId,
          p_lead_id: entry.matchedLeadId,
          p_description: entry.description,
        }),
      );
      return { entry, status: "saved", linkPath: RecordPath.task(id), undo: () => services.softDeleteTask(id) };
    }
    case "event": {
      if (!entry.resolvedStartAt) return failed(entry, NO_DATE_TEXT);
      const start = new Date(entry.resolvedStartAt);
      const end = new Date(start.getTime() + (entry.durationMinutes ?? DEFAULT_EVENT_MINUTES) * 60_000);
      const id = await services.createEvent(
        present({
          p_workspace_id: ws,
          p_title: entry.title,
          p_start_at: entry.resolvedStartAt,
          p_end_at: end.toISOString(),
          p_company_id: entry.matchedCompanyId,
          p_lead_id: entry.matchedLeadId,
          p_location: entry.location,
          p_description: entry.description,
        }),
      );
      return { entry, status: "saved", linkPath: RecordPath.event(id), undo: () => services.cancelEvent(id, true) };
    }
    case "lead": {
      // Steps that succeeded stay when a later one fails: the company outlives a failed lead.
      const companyId =
        entry.matchedCompanyId ?? (await services.createCompany({ p_workspace_id: ws, p_name: entry.contactNameHint ?? entry.title }));
      let contactId: string | undefined;
      if (entry.contactEmail || entry.contactPhone) {
        contactId = await services
          .createContact(
            present({
              p_workspace_id: ws,
              p_company_id: companyId,
              p_full_name: entry.contactNameHint ?? entry.contactEmail ?? entry.title,
              p_business_email: entry.contactEmail,
              p_business_phone: entry.contactPhone,
            }),
          )
          .catch(() => undefined);
      }
      const id = await services.createLead(present({ p_workspace_id: ws, p_company_id: companyId, p_primary_contact_id: contactId }));
      return { entry, status: "saved", linkPath: RecordPath.lead(id), undo: () => services.softDeleteLead(id) };
    }
    case "note": {
      if (!entry.matchedLeadId) return failed(entry, NO_LEAD_TEXT);
      const note = entry.description && entry.description !== entry.title ? entry.description : entry.rawText;
      await services.addLeadNote({ leadId: entry.matchedLeadId, note, title: entry.title });
      return { entry, status: "saved", linkPath: RecordPath.lead(entry.matchedLeadId) };
    }
    case "document": {
      if (!entry.attachment) return failed(entry, NO_FILE_TEXT);
      if (!entry.matchedLeadId && !entry.matchedCompanyId) return failed(entry, NO_LEAD_TEXT);
      const id = await services.registerDocument({
        workspaceId: ws,
        file: entry.attachment,
        leadId: entry.matchedLeadId,
        companyId: entry.matchedCompanyId,
        calendarEventId: entry.linkedEventId,
        summary: entry.documentSummary,
      });
      const result: CaptureSaveResult = { entry, status: "saved", undo: () => services.softDeleteDocument(id) };
      if (entry.matchedLeadId) result.linkPath = RecordPath.lead(entry.matchedLeadId);
      return result;
    }
    case "idea":
    case "unclear": {
      const item: LocalInboxItem = {
        id: entry.id,
        workspaceId: ws,
        userId: ctx.userId,
        kind: entry.type === "idea" ? "idea" : "unclear",
        rawText: entry.rawText,
        title: entry.title,
        createdAt: ctx.now().toISOString(),
      };
      await services.appendLocalInboxItems([item]);
      return { entry, status: "saved", undo: () => services.removeLocalInboxItem(item.id) };
    }
    default:
      return failed(entry, UNKNOWN_TYPE_TEXT);
  }
}

/** One result per entry, in entry order; never fails as a whole. */
export async function saveQuickCaptureEntries(
  services: SaveServices,
  entries: readonly QuickCaptureEntry[],
  ctx: SaveContext,
): Promise<CaptureSaveResult[]> {
  const results: CaptureSaveResult[] = [];
  for (const entry of entries) {
    try {
      results.push(await saveOne(services, entry, ctx));
    } catch (error) {
      const message = error instanceof Error && error.message ? error.message : UNKNOWN_ERROR_TEXT;
      results.push(failed(entry, message));
    }
  }
  return results;
}
