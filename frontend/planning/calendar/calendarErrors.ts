// The calendar's error texts: the offline message passes, a refused time range is named, everything
// else is the general fallback.
import { createErrorTranslator } from "../../data/errorTranslator";

export const END_BEFORE_START = "Das Ende darf nicht vor dem Beginn liegen.";

export const translateCalendarError = createErrorTranslator({ invalid_time_range: END_BEFORE_START });
