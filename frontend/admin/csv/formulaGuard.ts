// The apostrophe before export cells that a spreadsheet would run as a formula, and taking it off
// again when this system's own export is imported. Why the apostrophe stays visible: README.md.

const GUARD = "'";
// Spreadsheets read a cell that begins with one of these as a formula.
const FORMULA_START = /^[=+\-@\t\r]/;
// Signed numbers and phone numbers ("+49 40 123", "-12,5") hold nothing a formula could call.
const PLAIN_NUMBER = /^[+-][\d\s().,/-]*\d[\d\s().,/-]*$/;

/**
 * A text that starts a formula, or one that would read back as a guarded one: behind its leading
 * apostrophes it starts a formula ("'=1" as typed gets its own guard, so it does not come back as "=1").
 */
function needsGuard(text: string): boolean {
  let rest = text;
  while (rest.startsWith(GUARD)) rest = rest.slice(1);
  return FORMULA_START.test(rest) && !PLAIN_NUMBER.test(rest);
}

/** A text a spreadsheet would run as a formula gets a leading apostrophe, which shows it as text. */
export function guardFormula(text: string): string {
  return needsGuard(text) ? GUARD + text : text;
}

/**
 * The text a cell of this system's export stood for: exactly the apostrophe `guardFormula` put
 * there is taken off. Only for files of this system's exports; in any other file an apostrophe is
 * what the user typed.
 */
export function unguardFormula(text: string): string {
  return text.startsWith(GUARD) && needsGuard(text.slice(GUARD.length)) ? text.slice(GUARD.length) : text;
}
