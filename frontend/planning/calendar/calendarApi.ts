// Event reads and writes through the backend client; every write is a database function.
import { backendClient } from "../../data/client";
import { toBackendError } from "../../data/backendError";
import { translateCalendarError } from "./calendarErrors";
import type { CalendarEvent, CalendarEventDetail, CreateEventParams, UpdateEventFields } from "./types";

export const EVENT_LIST_COLUMNS =
  "id, title, description, start_at, end_at, all_day, location, meeting_url, status, visibility, company_id, " +
  "contact_id, lead_id, workspace_id, created_by, companies(name), contacts(full_name)";

export const EVENT_DETAIL_COLUMNS = "*, companies(id, name), contacts(id, full_name), leads(id, companies(name))";

export interface FetchEventsArgs {
  workspaceId: string;
  rangeStart: string;
  rangeEnd: string;
}

/**
 * Every active event of the workspace that overlaps the range (both ends strict), by start. An
 * event of no length is a point in time: it belongs to the range it lies in, so one at the very
 * start is read, one at the very end is left to the next range.
 */
export async function fetchEvents({ workspaceId, rangeStart, rangeEnd }: FetchEventsArgs): Promise<CalendarEvent[]> {
  const { data, error } = await backendClient
    .from("calendar_events")
    .select(EVENT_LIST_COLUMNS)
    .eq("workspace_id", workspaceId)
    .is("deleted_at", null)
    .neq("status", "CANCELLED")
    .lt("start_at", rangeEnd)
    .or(`end_at.gt.${rangeStart},start_at.eq.${rangeStart}`)
    .order("start_at", { ascending: true });
  if (error) throw toBackendError(error);
  return (data ?? []) as unknown as CalendarEvent[];
}

/** One event by id, also a cancelled or deleted one. */
export async function fetchEvent(eventId: string): Promise<CalendarEventDetail> {
  const { data, error } = await backendClient.from("calendar_events").select(EVENT_DETAIL_COLUMNS).eq("id", eventId).single();
  if (error) throw toBackendError(error);
  return data as unknown as CalendarEventDetail;
}

async function callCalendarFunction(name: string, params: object): Promise<unknown> {
  const { data, error } = await backendClient.rpc(name, params);
  if (error) throw new Error(translateCalendarError(error));
  return data;
}

export async function createEvent(params: CreateEventParams): Promise<string> {
  return (await callCalendarFunction("create_calendar_event", params)) as string;
}

export async function updateEvent(eventId: string, fields: UpdateEventFields): Promise<void> {
  await callCalendarFunction("update_calendar_event", { ...fields, p_event_id: eventId });
}

/** Marks the event cancelled; `deleteEvent` also takes it out of every read but the one by id. */
export async function cancelEvent(eventId: string, deleteEvent = false): Promise<void> {
  await callCalendarFunction("cancel_calendar_event", { p_event_id: eventId, p_delete: deleteEvent });
}
