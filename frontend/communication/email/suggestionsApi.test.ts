import { describe, expect, it } from "vitest";
import { isMissingTableError, openSuggestionCount } from "./suggestionsApi";
import type { EmailSuggestion } from "./types";

describe("isMissingTableError", () => {
  it.each([
    [{ code: "PGRST205", message: "x" }, true],
    [{ code: "42P01", message: "x" }, true],
    [{ message: 'relation "email_suggestions" does not exist' }, true],
    [{ message: "Could not find the table 'public.email_suggestions' in the schema cache" }, true],
    [{ message: "DOES NOT EXIST" }, true],
    [{ code: "42501", message: "permission denied for table email_suggestions" }, false],
    [{ message: "Keine Internetverbindung. Bearbeiten ist offline nicht möglich." }, false],
    [null, false],
    ["does not exist", false],
  ])("%j → %s", (error, missing) => {
    expect(isMissingTableError(error)).toBe(missing);
  });
});

describe("openSuggestionCount", () => {
  const row = (status: string) => ({ status }) as EmailSuggestion;
  it.each([
    { list: null, count: 0 },
    { list: undefined, count: 0 },
    { list: [], count: 0 },
    { list: [row("open"), row("auto_created"), row("open"), row("dismissed")], count: 2 },
  ])("counts $count open suggestions", ({ list, count }) => {
    expect(openSuggestionCount(list)).toBe(count);
  });
});
