// The task domain's error texts: the offline message passes, everything else is the general fallback.
import { createErrorTranslator } from "../../data/errorTranslator";

export const translateTaskError = createErrorTranslator({});
