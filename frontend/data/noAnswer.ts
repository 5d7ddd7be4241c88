// A request that got no answer at all (server down, connection refused, network gone) fails in the
// engine's fetch with a text of the engine's own, which the backend client passes on as the error's
// message, at times with the error's name in front ("TypeError: Failed to fetch"). It is recognised
// here, once for every domain.
export const CONNECTION_ERROR_MESSAGE = "Keine Verbindung zum Server. Bitte prüfe deine Internetverbindung.";

// Chromium, WebKit, Firefox, and Node's fetch (the page's unit tests).
const NO_ANSWER = /^(?:TypeError: )?(?:Failed to fetch|Load failed|NetworkError when attempting to fetch resource|fetch failed)\b/i;

export function isNoAnswerMessage(message: string | null | undefined): boolean {
  return typeof message === "string" && NO_ANSWER.test(message);
}
