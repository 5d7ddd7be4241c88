import { RecordPath } from "../../ui/app/routing/appPaths";
// The route of a conversation. Ids that come from outside the conversation tables (a task's
// metadata, a suggestion) become a route only when they are UUIDs, so no other text lands in the
// address bar's path.

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export function isUuid(text: string | null | undefined): text is string {
  return typeof text === "string" && UUID.test(text);
}

/** The conversation screen of `threadId`, or null when the id is no UUID. */
export function threadRoute(threadId: string | null | undefined): string | null {
  return isUuid(threadId) ? RecordPath.thread(threadId) : null;
}
