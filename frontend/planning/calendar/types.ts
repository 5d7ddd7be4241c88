// The appointment records, the parameters of their create function and the lane layout's shapes.

export interface CalendarEvent {
  id: string;
  title: string;
  description: string | null;
  start_at: string;
  end_at: string;
  all_day: boolean;
  location: string | null;
  meeting_url: string | null;
  /** A status code; the backend may know codes this page has no label for. */
  status: string;
  visibility: string;
  company_id: string | null;
  contact_id: string | null;
  lead_id: string | null;
  workspace_id: string;
  created_by: string | null;
  companies: { name: string } | null;
  contacts: { full_name: string } | null;
}

/** The row as the read by id returns it: every column, with company, contact and lead embedded. */
export interface CalendarEventDetail extends Omit<CalendarEvent, "companies" | "contacts"> {
  deleted_at: string | null;
  companies: { id: string; name: string } | null;
  contacts: { id: string; full_name: string } | null;
  leads: { id: string; companies: { name: string } | null } | null;
}

export interface CreateEventParams {
  p_workspace_id: string;
  p_title: string;
  p_description?: string;
  p_start_at: string;
  p_end_at: string;
  p_location?: string;
  p_meeting_url?: string;
  p_company_id?: string;
  p_lead_id?: string;
}

/** The fields `update_calendar_event` takes besides the event id. */
export interface UpdateEventFields {
  p_title?: string;
  p_description?: string;
  p_start_at?: string;
  p_end_at?: string;
  p_location?: string;
  p_meeting_url?: string;
}

export interface DayEventSpan {
  id: string;
  start: Date | string;
  end: Date | string;
}

export interface EventLayout {
  id: string;
  /** Minutes of the day's wall clock, 0 to 1440. */
  startMinute: number;
  endMinute: number;
  lane: number;
  laneCount: number;
}

/** One day of the shown week: its key (yyyy-mm-dd) and the events that cover it. */
export type DayEvents = readonly [dayKey: string, events: readonly CalendarEvent[]];
