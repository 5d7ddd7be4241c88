export { resolveGermanDateTime, type ResolvedDateTime } from "./resolveGermanDateTime";
export {
  calendarDate,
  germanDate,
  parseDateInput,
  isValidDateInput,
  dateInputToIso,
  isoToDateInput,
  parseDateTimeInput,
  isValidDateTimeInput,
  dateTimeInputToIso,
  isoToDateTimeInput,
  defaultEventStart,
} from "./dateInput";
export { describeDueDate, type DueDescription, type DueTone } from "./describeDueDate";
export { DATE_PLACEHOLDER, DATE_HINT, DATE_TIME_PLACEHOLDER, DATE_TIME_HINT } from "./fieldTexts";
