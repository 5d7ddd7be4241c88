// The error form of every failed backend call: a message plus the gateway's or database's code.
import { CONNECTION_ERROR_MESSAGE, isNoAnswerMessage } from "./noAnswer";

export class BackendError extends Error {
  readonly code: string | undefined;
  readonly details: string | undefined;
  readonly hint: string | undefined;

  constructor(source: { message?: unknown; code?: unknown; details?: unknown; hint?: unknown }) {
    const message = typeof source.message === "string" ? source.message : String(source.message ?? "");
    // A call that got no answer reads the same in every engine and every domain.
    super(isNoAnswerMessage(message) ? CONNECTION_ERROR_MESSAGE : message);
    this.name = "BackendError";
    this.code = typeof source.code === "string" ? source.code : undefined;
    this.details = typeof source.details === "string" ? source.details : undefined;
    this.hint = typeof source.hint === "string" ? source.hint : undefined;
  }
}

export function toBackendError(error: unknown): BackendError {
  if (error instanceof BackendError) return error;
  if (error && typeof error === "object") return new BackendError(error as Record<string, unknown>);
  return new BackendError({ message: String(error) });
}
