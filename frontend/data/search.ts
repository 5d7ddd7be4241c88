// The one way the page turns typed search text into a case-insensitive contains filter (`ilike`).
// Typed text is matched literally: the pattern signs "%", "_" and "*" (the gateway's spelling of
// "%") and the escape sign "\" itself are escaped with a backslash.

/** `text` with the pattern signs escaped, ready to stand inside a pattern. */
export function escapeLikeText(text: string): string {
  return text.replace(/[\\%_*]/g, (sign) => `\\${sign}`);
}

/** The `ilike` pattern that finds `text` anywhere in a value. */
export function containsPattern(text: string): string {
  return `%${escapeLikeText(text)}%`;
}
