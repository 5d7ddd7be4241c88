// The analysis service's reply turned into proposed entries: only known types with a title, dates
// resolved here against the reference time, document entries bound to the files of this capture.
import { resolveGermanDateTime } from "../ui/dates";
import { QUICK_CAPTURE_TYPES, type QuickCaptureEntry, type QuickCaptureType, type UploadedCaptureFile } from "./types";

// Page-wide, never reset.
let aiCounter = 0;

export function nextAiEntryId(now: number = Date.now()): string {
  aiCounter += 1;
  return `ai-${now.toString(36)}-${aiCounter}`;
}

/** A string that is not empty after trimming, trimmed; anything else is absent. */
function textValue(value: unknown): string | undefined {
  if (typeof value !== "string") return undefined;
  const trimmed = value.trim();
  return trimmed === "" ? undefined : trimmed;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export interface MappedCapture {
  entries: QuickCaptureEntry[];
  summary?: string;
  transcript?: string;
  source: "ai";
}

export function mapCaptureResponse(
  reply: unknown,
  referenceDate: Date,
  documents: readonly UploadedCaptureFile[],
): MappedCapture {
  const body = isRecord(reply) ? reply : {};
  const raw = Array.isArray(body.entries) ? (body.entries as unknown[]) : [];
  const bound = new Set<string>();
  const entries: QuickCaptureEntry[] = [];
  for (const item of raw) {
    if (!isRecord(item)) continue;
    const type = item.type;
    const title = textValue(item.title);
    if (typeof type !== "string" || !QUICK_CAPTURE_TYPES.includes(type as QuickCaptureType) || !title) continue;
    const entry: QuickCaptureEntry = {
      id: nextAiEntryId(),
      type: type as QuickCaptureType,
      title,
      rawText: textValue(item.rawText) ?? title,
    };
    for (const key of ["description", "location", "contactNameHint", "contactEmail", "contactPhone"] as const) {
      const value = textValue(item[key]);
      if (value !== undefined) entry[key] = value;
    }
    const duration = item.durationMinutes;
    if (typeof duration === "number" && Number.isFinite(duration) && duration > 0) entry.durationMinutes = duration;
    const dateHint = textValue(item.dateHint);
    if (dateHint) {
      entry.dateHint = dateHint;
      const resolved = resolveGermanDateTime(dateHint, referenceDate);
      if (resolved) {
        entry.resolvedStartAt = resolved.date.toISOString();
        entry.isDateAmbiguous = resolved.isAmbiguous;
      }
    }
    if (entry.type === "document") {
      const path = textValue(item.attachmentPath);
      const file =
        documents.find((d) => d.storagePath === path) ?? (documents.length === 1 ? documents[0] : undefined);
      if (!file) continue;
      bound.add(file.storagePath);
      entry.attachment = file;
      const summary = textValue(item.documentSummary) ?? entry.description;
      if (summary !== undefined) entry.documentSummary = summary;
    }
    entries.push(entry);
  }
  for (const file of documents) {
    if (bound.has(file.storagePath)) continue;
    entries.push({ id: nextAiEntryId(), type: "document", title: file.fileName, rawText: file.fileName, attachment: file });
  }
  const mapped: MappedCapture = { entries, source: "ai" };
  const summary = textValue(body.summary);
  const transcript = textValue(body.transcript);
  if (summary !== undefined) mapped.summary = summary;
  if (transcript !== undefined) mapped.transcript = transcript;
  return mapped;
}
