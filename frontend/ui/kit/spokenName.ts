/**
 * The accessible name of a control that shows several texts: each of them, in the order they are
 * shown, then what only a listener needs (a count's meaning, a key). So a screen reader says what the
 * eye reads, and a voice command with the visible words finds the control. The texts must stand in
 * the control as separate words (a space between their elements), as the name joins them.
 */
export function spokenName(...parts: ReadonlyArray<string | number | null | undefined | false>): string {
  return parts
    .filter((part): part is string | number => part !== null && part !== undefined && part !== false)
    .map((part) => String(part).trim())
    .filter((part) => part !== "")
    .join(", ");
}
