// Calendar: event data functions, queries, week helpers and screens.
export * from "./types";
export { eventStatusLabel, eventStatusTone, eventStatusLabels } from "./vocabulary";
export { cancelEvent, createEvent, fetchEvent, fetchEvents, updateEvent, EVENT_LIST_COLUMNS } from "./calendarApi";
export { calendarKeys, useCancelEvent, useCreateEvent, useEvent, useEvents, useUpdateEvent } from "./calendarQueries";
export { translateCalendarError } from "./calendarErrors";
export { addDays, dayKey, dayOfKey, formatWeekTitle, startOfWeek } from "./week";
export { clockText, longDayText } from "./germanDates";
export { useClockText, useDayKey } from "./useClock";
export { layoutDayEvents, MIN_EVENT_MINUTES } from "./layoutDayEvents";
export { CreateEventFlow, type CreateEventFlowProps } from "./CreateEventFlow";
export { WeekGrid, type WeekGridProps } from "./WeekGrid";
export { CalendarScreen } from "./CalendarScreen";
export { EventDetailScreen } from "./EventDetailScreen";
