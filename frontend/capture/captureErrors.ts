// The texts of the analysis service's error codes, and the notice shown while it cannot be used.

export const CAPTURE_ERROR_TEXTS: Readonly<Record<string, string>> = {
  AI_RATE_LIMITED: "Die KI ist gerade ausgelastet – bitte in einer Minute erneut versuchen.",
  AI_CREDITS_EXHAUSTED: "Das KI-Guthaben ist aufgebraucht. Bitte in Lovable aufladen.",
  FILES_TOO_LARGE: "Die Dateien sind zusammen zu groß (max. 40 MB).",
  FILE_NOT_FOUND: "Eine hochgeladene Datei wurde nicht gefunden – bitte erneut anhängen.",
  FORBIDDEN: "Keine Berechtigung für diesen Arbeitsbereich.",
  EMPTY_INPUT: "Bitte Text, eine Sprachnotiz oder ein Dokument hinzufügen.",
};

export const CAPTURE_FAILED_TEXT = "Die KI-Auswertung ist fehlgeschlagen. Bitte erneut versuchen.";

export function captureErrorText(code: string | undefined): string {
  return (code !== undefined && Object.hasOwn(CAPTURE_ERROR_TEXTS, code) ? CAPTURE_ERROR_TEXTS[code] : undefined) ?? CAPTURE_FAILED_TEXT;
}

export const SMART_CAPTURE_UNAVAILABLE_TEXT =
  "Die KI-Auswertung von Sprachnotizen und Dokumenten wird gerade im Backend eingerichtet. Text wird bereits erkannt – bis dahin den Nachbericht bitte eintippen oder über das Mikrofon der Tastatur diktieren.";

/** Shown as a notice, not as an error: text is still recognised by the rules. */
export class SmartCaptureUnavailableError extends Error {
  constructor() {
    super(SMART_CAPTURE_UNAVAILABLE_TEXT);
    this.name = "SmartCaptureUnavailableError";
  }
}
