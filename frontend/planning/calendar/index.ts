// Calendar: what other features use of its events, queries and week helpers.
export type { CalendarEvent } from "./types";
export { cancelEvent, createEvent, fetchEvents } from "./calendarApi";
export { calendarKeys, useEvents } from "./calendarQueries";
export { dayOfKey } from "./week";
export { clockText, longDayText } from "./germanDates";
export { useClockText, useDayKey } from "./useClock";
