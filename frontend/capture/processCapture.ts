// One capture from input to proposed entries: availability ping, uploads, the analysis service, the
// rules parser as fallback for plain text, lead linking and the capture context. The backend client,
// the service address and the lookups are passed in, so the flow runs against any backend.
import type { SupabaseClient } from "@supabase/supabase-js";

import { applyCaptureContext } from "./captureContext";
import { SHARED_ERROR_TEXTS } from "../data/errorTranslator";
import { SmartCaptureUnavailableError, captureErrorText } from "./captureErrors";
import { readLeadCandidates } from "./leadCandidates";
import { linkEntriesToLeads } from "./leadLinking";
import { mapCaptureResponse, type MappedCapture } from "./mapCaptureResponse";
import { parseQuickCaptureText } from "./rulesParser";
import type { AvailabilityCache } from "./availability";
import type {
  CaptureAttachment,
  CaptureContext,
  CaptureResult,
  CompanyMatchCandidate,
  QuickCaptureEntry,
  UploadedCaptureFile,
} from "./types";
import { CAPTURE_BUCKET, captureStoragePath } from "./uploadPath";

/** A hanging service must not keep "Wird erkannt …" for ever. */
export const PING_TIMEOUT_MS = 5_000;
export const ANALYSIS_TIMEOUT_MS = 120_000;
export const REQUEST_TOO_LARGE_TEXT = SHARED_ERROR_TEXTS.request_too_large as string;

export interface CaptureDependencies {
  client: SupabaseClient;
  captureUrl: string;
  availability: AvailabilityCache;
  fetch?: typeof fetch;
  /** The bytes behind an attachment's `uri`. */
  readBytes?: (uri: string) => Promise<Blob>;
  /** Lead search by text (one result links a note or document). */
  searchLeads?: (workspaceId: string, text: string) => Promise<{ id: string; companyName: string | null }[]>;
  /** Companies that may be the one a name means. */
  checkCompanyDuplicates?: (workspaceId: string, name: string) => Promise<CompanyMatchCandidate[]>;
}

export type CaptureStage = "upload" | "analyze" | "match";

export interface ProcessCaptureInput {
  workspaceId: string;
  userId: string;
  text: string;
  attachments: readonly CaptureAttachment[];
  context: CaptureContext | null;
  onProgress?: (stage: CaptureStage) => void;
  /** Told each stored file as soon as its upload has ended, before the analysis answers. */
  onUploaded?: (storagePath: string) => void;
  referenceDate?: Date;
}

interface ServiceReply {
  ok: boolean;
  status: number;
  body: string;
}

// The user's token goes only to the configured service address, never to another origin.
async function callService(deps: CaptureDependencies, body: unknown, timeoutMs: number): Promise<ServiceReply> {
  if (!deps.captureUrl) throw new SmartCaptureUnavailableError();
  const { data } = await deps.client.auth.getSession();
  const token = data.session?.access_token;
  if (!token) throw new SmartCaptureUnavailableError();
  const doFetch = deps.fetch ?? globalThis.fetch.bind(globalThis);
  const response = await doFetch(deps.captureUrl, {
    method: "POST",
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  return { ok: response.ok, status: response.status, body: await response.text() };
}

function parseJson(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

export function isSmartCaptureAvailable(deps: CaptureDependencies): Promise<boolean> {
  return deps.availability.check(async () => {
    const reply = await callService(deps, { ping: true }, PING_TIMEOUT_MS);
    const json = parseJson(reply.body) as { ok?: unknown } | undefined;
    return reply.ok && Boolean(json?.ok);
  });
}

async function defaultReadBytes(uri: string): Promise<Blob> {
  const response = await fetch(uri);
  if (!response.ok) throw new Error(`Die Datei konnte nicht gelesen werden (${response.status}).`);
  return response.blob();
}

export async function uploadCaptureFile(
  deps: CaptureDependencies,
  workspaceId: string,
  userId: string,
  attachment: CaptureAttachment,
): Promise<UploadedCaptureFile> {
  const path = captureStoragePath(workspaceId, userId, attachment);
  const bytes = await (deps.readBytes ?? defaultReadBytes)(attachment.uri);
  const { error } = await deps.client.storage
    .from(CAPTURE_BUCKET)
    .upload(path, bytes, { contentType: attachment.mimeType, upsert: false });
  if (error) {
    if (/not found/i.test(error.message)) throw new SmartCaptureUnavailableError();
    throw new Error(`Hochladen fehlgeschlagen: ${error.message}`);
  }
  return { storagePath: path, fileName: attachment.name, mimeType: attachment.mimeType, sizeBytes: attachment.sizeBytes ?? bytes.size };
}

export async function deleteCaptureUploads(deps: CaptureDependencies, paths: readonly string[]): Promise<void> {
  if (paths.length === 0) return;
  await deps.client.storage
    .from(CAPTURE_BUCKET)
    .remove([...paths])
    .catch(() => undefined);
}

const LINKING_MATCH_TYPES = new Set(["DOMAIN_EXACT", "NAME_CITY_EXACT", "EMAIL_EXACT"]);

export async function enrichQuickCaptureEntry(
  deps: CaptureDependencies,
  entry: QuickCaptureEntry,
  workspaceId: string,
): Promise<QuickCaptureEntry> {
  const hint = entry.contactNameHint;
  if (!hint) return entry;
  if (entry.type === "note" || entry.type === "document") {
    if (entry.matchedLeadId || !deps.searchLeads) return entry;
    const found = await deps.searchLeads(workspaceId, hint).catch(() => []);
    const only = found.length === 1 ? found[0] : undefined;
    if (!only) return entry;
    return { ...entry, matchedLeadId: only.id, matchedLeadName: only.companyName ?? "Unbekanntes Unternehmen" };
  }
  if (entry.type === "task" || entry.type === "event" || entry.type === "lead") {
    if (!deps.checkCompanyDuplicates) return entry;
    const candidates = await deps.checkCompanyDuplicates(workspaceId, hint).catch(() => []);
    const first = candidates[0];
    if (!first) return entry;
    const out: QuickCaptureEntry = { ...entry, matchCandidates: candidates };
    if (candidates.length === 1 && LINKING_MATCH_TYPES.has(first.matchType)) {
      out.matchedCompanyId = first.companyId;
      out.matchedCompanyName = first.name;
    }
    return out;
  }
  return entry;
}

export async function enrichQuickCaptureEntries(
  deps: CaptureDependencies,
  entries: readonly QuickCaptureEntry[],
  workspaceId: string,
): Promise<QuickCaptureEntry[]> {
  const linked = linkEntriesToLeads(entries, await readLeadCandidates(deps.client, workspaceId, entries));
  return Promise.all(linked.map((e) => (e.matchedLeadId ? e : enrichQuickCaptureEntry(deps, e, workspaceId))));
}

export async function processCapture(deps: CaptureDependencies, input: ProcessCaptureInput): Promise<CaptureResult> {
  const reference = input.referenceDate ?? new Date();
  const hasAttachments = input.attachments.length > 0;
  const available = await isSmartCaptureAvailable(deps);
  if (hasAttachments && !available) throw new SmartCaptureUnavailableError();

  const uploads: UploadedCaptureFile[] = [];
  let mapped: MappedCapture | null = null;
  if (available) {
    if (hasAttachments) {
      input.onProgress?.("upload");
      for (const attachment of input.attachments) {
        const uploaded = await uploadCaptureFile(deps, input.workspaceId, input.userId, attachment);
        uploads.push(uploaded);
        input.onUploaded?.(uploaded.storagePath);
      }
    }
    input.onProgress?.("analyze");
    const request = {
      workspace_id: input.workspaceId,
      text: input.text,
      files: input.attachments.map((a, i) => ({
        path: uploads[i]?.storagePath,
        name: a.name,
        mimeType: a.mimeType,
        kind: a.kind ?? "document",
      })),
      context: input.context,
      now: reference.toISOString(),
      timezone: "Europe/Berlin",
    };
    const reply = await callService(deps, request, ANALYSIS_TIMEOUT_MS).catch(() => null);
    // A 2xx reply that is not JSON counts as a failed reply, like an error status.
    const json = reply ? parseJson(reply.body) : undefined;
    // A capture too large for any request is told, not handed to the rules (saving it could not work either).
    if (reply?.status === 413 && (json as { code?: unknown } | undefined)?.code === "request_too_large") {
      await deleteCaptureUploads(deps, uploads.map((u) => u.storagePath));
      throw new Error(REQUEST_TOO_LARGE_TEXT);
    }
    if (reply?.ok && json !== undefined) {
      const documents = uploads.filter((_, i) => input.attachments[i]?.kind !== "audio");
      mapped = mapCaptureResponse(json, reference, documents);
    } else if (hasAttachments) {
      await deleteCaptureUploads(deps, uploads.map((u) => u.storagePath));
      const code = (json as { error?: unknown } | undefined)?.error;
      throw new Error(captureErrorText(typeof code === "string" ? code : undefined));
    }
  }

  const source = mapped ?? { entries: parseQuickCaptureText(input.text, reference), source: "rules" as const };
  input.onProgress?.("match");
  const enriched = await enrichQuickCaptureEntries(deps, source.entries, input.workspaceId);
  const result: CaptureResult = {
    entries: applyCaptureContext(enriched, input.context),
    source: source.source,
    uploadedPaths: uploads.map((u) => u.storagePath),
  };
  if (mapped?.summary !== undefined) result.summary = mapped.summary;
  if (mapped?.transcript !== undefined) result.transcript = mapped.transcript;
  return result;
}
