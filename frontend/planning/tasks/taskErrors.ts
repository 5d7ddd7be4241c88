// The task domain's error texts: the offline message passes, everything else is the general fallback.
import { createErrorTranslator } from "../../backend/errorTranslator";

export const translateTaskError = createErrorTranslator({});

/** The texts the task edit sheet shows for its two known codes; the rest is the fallback. */
export const translateTaskEditError = createErrorTranslator({
  task_not_found: "Diese Aufgabe wurde nicht gefunden.",
  title_required: "Bitte einen Titel eingeben.",
});
