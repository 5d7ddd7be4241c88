// Prospecting's refusals read as the general fallback, but for the one a user can run into from a
// card that was read before the mission lost its schedule; the offline text passes as it is.
import { createErrorTranslator } from "../data";

export const translateKestoError = createErrorTranslator({
  mission_has_no_schedule: "Diese Mission hat keinen Zeitplan – sie sucht nur, wenn du auf „Jetzt suchen“ tippst.",
});
