// The daily briefing's read: the database function get_daily_briefing, its reply normalised and its
// errors put into German.
import { toBackendError } from "../../data/backendError";
import { backendClient } from "../../data/client";
import { ReadStateError } from "../../data/readFailure";
import type { BriefingPriority, DailyBriefing } from "./types";

export const BRIEFING_NO_ACCESS = "Du hast keinen Zugriff auf das Tagesbriefing dieses Arbeitsbereichs.";
export const BRIEFING_LOAD_FAILED = "Das Tagesbriefing konnte nicht geladen werden.";

/** The briefing is switched off for the workspace (a state, not a failure); the message is the backend's own. */
export class DailyBriefingDisabledError extends ReadStateError {
  constructor(message: string) {
    super(message);
    this.name = "DailyBriefingDisabledError";
  }
}

type JsonObject = Record<string, unknown>;

function isObject(value: unknown): value is JsonObject {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

const textOrNull = (value: unknown): string | null => (typeof value === "string" ? value : null);

function countValue(value: unknown): number | undefined {
  if (typeof value === "number") return Number.isFinite(value) ? value : undefined;
  if (typeof value === "string" && value.trim() !== "") {
    const n = Number(value);
    return Number.isFinite(n) ? n : undefined;
  }
  return undefined;
}

function normalizeCounts(value: unknown): Record<string, number> | null {
  if (!isObject(value)) return null;
  const counts: Record<string, number> = {};
  for (const [key, raw] of Object.entries(value)) {
    const n = countValue(raw);
    if (n !== undefined) counts[key] = n;
  }
  return counts;
}

function normalizePriority(value: unknown): BriefingPriority | null {
  if (!isObject(value)) return null;
  const priority: BriefingPriority = {
    title: typeof value.title === "string" ? value.title : "",
    reason: typeof value.reason === "string" ? value.reason : "",
    entity_type: textOrNull(value.entity_type),
    entity_id: textOrNull(value.entity_id),
  };
  if (typeof value.kind === "string") priority.kind = value.kind;
  return priority;
}

/** The reply as the screen reads it: anything of the wrong shape counts as absent; null as an empty object. */
export function normalizeDailyBriefing(reply: unknown): DailyBriefing {
  const source = isObject(reply) ? reply : {};
  const priorities = Array.isArray(source.priorities)
    ? source.priorities.map(normalizePriority).filter((p): p is BriefingPriority => p !== null)
    : [];
  return { greeting_name: textOrNull(source.greeting_name), counts: normalizeCounts(source.counts), priorities };
}

/** The error a failed read throws: switched off, no access, or the general failure (offline included). */
export function briefingErrorOf(message: string, cause?: unknown): Error {
  if (message.includes("FEATURE_DISABLED")) return new DailyBriefingDisabledError(message);
  if (message.includes("PERMISSION_DENIED")) return new Error(BRIEFING_NO_ACCESS);
  // The backend's error stays as the cause, so that a call without an answer still says so.
  return new Error(BRIEFING_LOAD_FAILED, { cause });
}

export async function fetchDailyBriefing(workspaceId: string): Promise<DailyBriefing> {
  const { data, error } = await backendClient.rpc("get_daily_briefing", { p_workspace_id: workspaceId });
  if (error) throw briefingErrorOf(typeof error.message === "string" ? error.message : "", toBackendError(error));
  return normalizeDailyBriefing(data);
}
