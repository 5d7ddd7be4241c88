// The contact's e-mail rule and the mail and phone links of its detail screen.

/** Text, "@", text, ".", text, none of it blanks or "@"; an empty field is valid too. */
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function isValidEmail(text: string): boolean {
  const trimmed = text.trim();
  return trimmed === "" || EMAIL.test(trimmed);
}

/** "mailto:" with the percent-encoded address and nothing after it; null for no or no valid address. */
export function mailtoHref(address: string | null | undefined): string | null {
  const trimmed = address?.trim() ?? "";
  if (trimmed === "" || !EMAIL.test(trimmed)) return null;
  return "mailto:" + encodeURIComponent(trimmed).replace(/%40/g, "@");
}

/** "tel:" with the number reduced to digits, "+" and the separators " ()-./"; null without a digit. */
export function telHref(number: string | null | undefined): string | null {
  const reduced = (number ?? "").replace(/[^\d+ ()\-./]/g, "").trim();
  if (!/\d/.test(reduced)) return null;
  return "tel:" + reduced.replace(/ /g, "%20");
}

export const EMAIL_HINT = "Bitte eine gültige E-Mail-Adresse eingeben.";
