// The one way the page turns typed search text into a case-insensitive contains filter (`ilike`).
// Typed text is matched literally: "%", "_" and "\" are escaped. The REST gateway reads "*" as "%"
// before the database sees the pattern, so "*" cannot be sent as itself; it goes as "_" (exactly one
// character), which still finds the text with its "*" and nothing longer.

/** `text` with the pattern signs of LIKE escaped, ready to stand inside a pattern. */
export function escapeLikeText(text: string): string {
  return text.replace(/[\\%_]/g, (sign) => `\\${sign}`).replace(/\*/g, "_");
}

/** The `ilike` pattern that finds `text` anywhere in a value. */
export function containsPattern(text: string): string {
  return `%${escapeLikeText(text)}%`;
}
