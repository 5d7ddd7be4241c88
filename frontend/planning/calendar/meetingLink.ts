// Meeting links are opened only when they are absolute http or https addresses; any other text stays
// text.

export function isOpenableMeetingUrl(text: string | null | undefined): text is string {
  if (!text) return false;
  try {
    const url = new URL(text.trim());
    return url.protocol === "https:" || url.protocol === "http:";
  } catch {
    return false;
  }
}

export const MEETING_URL_HINT = "Bitte einen vollständigen Link mit https:// oder http:// eingeben.";
