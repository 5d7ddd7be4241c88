// What a failed read tells the user: why it failed (no answer from the server, or the server's
// refusal), and whether trying again can help.
import type { Query } from "@tanstack/react-query";
import { BackendError } from "./backendError";
import { createErrorTranslator, DEFAULT_ERROR_FALLBACK } from "./errorTranslator";
import { CONNECTION_ERROR_MESSAGE, isNoAnswerMessage } from "./noAnswer";

/**
 * A read's answer that its screen shows as a state of its own (a feature switched off, say), not as
 * a failure: it never counts as a failed refresh.
 */
export class ReadStateError extends Error {}

// The backend's own refusals carry codes; the shared table knows those any read can meet.
const translateRefusal = createErrorTranslator({});

/** The German reason of a failed read: the connection text without an answer, else the refusal's text. */
export function readFailureReason(error: unknown): string {
  if (!(error instanceof Error)) return DEFAULT_ERROR_FALLBACK;
  if (gotNoAnswer(error)) return CONNECTION_ERROR_MESSAGE;
  // A data function's own error is German already; the backend's is translated here.
  if (error instanceof BackendError) return translateRefusal(error.message);
  return error.message || DEFAULT_ERROR_FALLBACK;
}

// A data function's own error may keep the backend's as its cause.
function gotNoAnswer(error: unknown, depth = 0): boolean {
  if (!(error instanceof Error) || depth > 3) return false;
  if (isNoAnswerMessage(error.message) || error.message === CONNECTION_ERROR_MESSAGE) return true;
  return gotNoAnswer(error.cause, depth + 1);
}

// No row for a single-row read (none there, or none this user may see), and an id that cannot be one.
const UNAVAILABLE_CODES = new Set(["PGRST116", "22P02"]);

/** Whether a read of one record failed because there is no such record for this user: retrying cannot help. */
export function isRecordUnavailable(error: unknown): boolean {
  return error instanceof BackendError && error.code !== undefined && UNAVAILABLE_CODES.has(error.code);
}

interface ReadState {
  isError: boolean;
  data: unknown;
}

/** The error state is for a read with nothing to show; one that holds data keeps showing it. */
export function failedWithoutData(read: ReadState): boolean {
  return read.isError && read.data === undefined;
}

/** A query on screen whose data stay while its last refresh failed. */
export function isFailedRefresh(query: Query): boolean {
  const { status, data, error } = query.state;
  return status === "error" && data !== undefined && !(error instanceof ReadStateError) && query.isActive();
}
