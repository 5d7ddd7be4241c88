// A lead's documents: files that already lie in object storage, registered, listed, removed and
// opened through a short-lived signed address.
import { backendClient } from "../../data/client";
import type { LeadDocument, RegisterDocumentInput } from "../types";
import { translateCrmError } from "../vocabulary/errors";
import { ASCENDING, rowsOf } from "./request";

export const DOCUMENT_BUCKET = "capture-uploads";
/** Lifetime of a signed download address. */
export const DOCUMENT_URL_SECONDS = 600;
export const LEAD_DOCUMENT_COLUMNS = "id, file_name, mime_type, size_bytes, storage_path, summary, created_at";

export const DOCUMENT_OPEN_FAILED = "Dokument konnte nicht geöffnet werden.";
export const DOCUMENT_REGISTER_FAILED = "Dokument konnte nicht abgelegt werden: ";

/** The new document's id; a failure carries the backend's message, in German, after a lead-in. */
export async function registerDocument({ workspaceId, file, leadId, companyId, calendarEventId, summary }: RegisterDocumentInput): Promise<string> {
  const { data, error } = await backendClient.rpc("register_document", {
    p_workspace_id: workspaceId,
    p_storage_path: file.storagePath,
    p_file_name: file.fileName,
    p_mime_type: file.mimeType,
    p_size_bytes: file.sizeBytes ?? null,
    p_lead_id: leadId ?? null,
    p_company_id: companyId ?? null,
    p_calendar_event_id: calendarEventId ?? null,
    p_summary: summary ?? null,
  });
  if (error) throw new Error(DOCUMENT_REGISTER_FAILED + translateCrmError(error.message), { cause: error });
  return data as string;
}

/** A failure carries the backend's message unchanged. */
export async function softDeleteDocument(documentId: string): Promise<void> {
  const { error } = await backendClient.rpc("soft_delete_document", { p_document_id: documentId });
  if (error) throw new Error(error.message, { cause: error });
}

/**
 * Every document of the lead, newest first. A failed read is an error, so that it is never
 * cached as "no documents".
 */
export async function fetchLeadDocuments(leadId: string): Promise<LeadDocument[]> {
  return rowsOf(
    await backendClient
      .from("documents")
      .select(LEAD_DOCUMENT_COLUMNS)
      .eq("lead_id", leadId)
      .order("created_at", { ascending: false })
      .order("id", ASCENDING),
  );
}

/** A signed address of the stored file for one open; never kept. */
export async function createDocumentUrl(storagePath: string): Promise<string> {
  const answer = await backendClient.storage
    .from(DOCUMENT_BUCKET)
    .createSignedUrl(storagePath, DOCUMENT_URL_SECONDS)
    .catch((error: unknown) => ({ data: null, error }));
  // The client builds the address from the answer even when the answer holds none; a real one
  // always carries its token.
  const address = answer.data?.signedUrl;
  if (answer.error || !address || !/[?&]token=/.test(address)) {
    throw new Error(DOCUMENT_OPEN_FAILED, { cause: answer.error ?? undefined });
  }
  return address;
}
