// The task domain's error texts: the offline message passes, everything else is the general fallback.
import { createErrorTranslator } from "../../backend/errorTranslator";

export const translateTaskError = createErrorTranslator({});
