import { describe, expect, it } from "vitest";
import { OFFLINE_ERROR_MESSAGE } from "./connectivity";
import { createErrorTranslator, DEFAULT_ERROR_FALLBACK, SHARED_ERROR_TEXTS } from "./errorTranslator";
import { CONNECTION_ERROR_MESSAGE } from "./noAnswer";

const translate = createErrorTranslator({
  not_authenticated: "Nicht angemeldet.",
  invitation_expired: "Abgelaufen.",
});

describe("createErrorTranslator", () => {
  it.each([
    { message: "not_authenticated", expected: "Nicht angemeldet." },
    { message: "error: not_authenticated now", expected: "Nicht angemeldet." },
    { message: "not_authenticated: request refused", expected: "Nicht angemeldet." },
    { message: "xnot_authenticated", expected: DEFAULT_ERROR_FALLBACK },
    { message: "not_authenticated_yet", expected: DEFAULT_ERROR_FALLBACK },
    { message: "Not_authenticated", expected: DEFAULT_ERROR_FALLBACK },
    { message: "not_authenticated2", expected: "Nicht angemeldet." },
    { message: "Xnot_authenticated", expected: "Nicht angemeldet." },
    { message: "_not_authenticated", expected: DEFAULT_ERROR_FALLBACK },
    { message: "anot_authenticated not_authenticated", expected: "Nicht angemeldet." },
    { message: "", expected: DEFAULT_ERROR_FALLBACK },
    { message: undefined, expected: DEFAULT_ERROR_FALLBACK },
    { message: "something else", expected: DEFAULT_ERROR_FALLBACK },
  ])("translates $message", ({ message, expected }) => {
    expect(translate(message)).toBe(expected);
  });

  it("lets the code listed first win when a message holds two", () => {
    expect(translate("invitation_expired, not_authenticated")).toBe("Nicht angemeldet.");
  });

  it("passes the offline message through every translator", () => {
    expect(translate(OFFLINE_ERROR_MESSAGE)).toBe(OFFLINE_ERROR_MESSAGE);
    expect(createErrorTranslator({})(OFFLINE_ERROR_MESSAGE)).toBe(OFFLINE_ERROR_MESSAGE);
    expect(createErrorTranslator({}, "Eigener Text.")(OFFLINE_ERROR_MESSAGE)).toBe(OFFLINE_ERROR_MESSAGE);
  });

  // What the backend client makes of a request without an answer, engine by engine.
  it.each([
    "TypeError: Failed to fetch",
    "TypeError: Failed to fetch (127.0.0.1)",
    "Failed to fetch",
    "TypeError: Load failed",
    "Load failed",
    "TypeError: NetworkError when attempting to fetch resource.",
    "TypeError: fetch failed",
    CONNECTION_ERROR_MESSAGE,
  ])("gives the connection text for %s, also instead of a fallback of its own", (message) => {
    expect(translate(message)).toBe(CONNECTION_ERROR_MESSAGE);
    expect(createErrorTranslator({}, "Eigener Text.")(message)).toBe(CONNECTION_ERROR_MESSAGE);
  });

  it.each(["The load failed here", "Failed to fetch_more", "upload failed"])("keeps the fallback for %s", (message) => {
    expect(translate(message)).toBe(DEFAULT_ERROR_FALLBACK);
  });

  it("uses its own fallback when given one", () => {
    expect(createErrorTranslator({}, "Eigener Text.")("boom")).toBe("Eigener Text.");
  });

  it.each(Object.keys(SHARED_ERROR_TEXTS))("gives every translator the shared text for %s", (code) => {
    for (const translator of [translate, createErrorTranslator({}), createErrorTranslator({}, "Eigener Text.")]) {
      expect(translator(code)).toBe(SHARED_ERROR_TEXTS[code]);
      expect(translator(`${code}: tasks.title takes at most 500 characters`)).toBe(SHARED_ERROR_TEXTS[code]);
    }
  });

  it("lets a domain's own text for a shared code win", () => {
    expect(createErrorTranslator({ value_too_long: "Titel zu lang." })("value_too_long")).toBe("Titel zu lang.");
  });

  // The gateway's refusals of reads that pass its limits, as their messages read.
  it.each([
    { message: "response_too_large: the answer would pass the limits of one read", code: "response_too_large" },
    { message: "request_too_large: the request is larger than the server takes", code: "request_too_large" },
    { message: "query_timeout: canceling statement due to statement timeout", code: "query_timeout" },
  ])("gives the backend's limit $code its text in every domain", ({ message, code }) => {
    expect(createErrorTranslator({})(message)).toBe(SHARED_ERROR_TEXTS[code]);
    expect(translate(message)).toBe(SHARED_ERROR_TEXTS[code]);
    expect(createErrorTranslator({}, "Eigener Text.")(message)).toBe(SHARED_ERROR_TEXTS[code]);
  });

  it("lets a domain's own text for a code come before the shared one", () => {
    const own = createErrorTranslator({ query_timeout: "Eigene Zeitüberschreitung." });
    expect(own("query_timeout: canceling statement due to statement timeout")).toBe("Eigene Zeitüberschreitung.");
    expect(own("not_authenticated, response_too_large")).toBe(SHARED_ERROR_TEXTS.response_too_large);
  });

  // The failure as the client library gives it: its code decides first, the message after it.
  it.each([
    { name: "the offline code", error: { message: "anything", code: "OFFLINE" }, expected: OFFLINE_ERROR_MESSAGE },
    { name: "the offline answer", error: { message: OFFLINE_ERROR_MESSAGE, code: "OFFLINE" }, expected: OFFLINE_ERROR_MESSAGE },
    { name: "a table code as the code", error: { message: "", code: "not_authenticated" }, expected: "Nicht angemeldet." },
    { name: "a shared code as the code", error: { message: "the request is larger than the server takes", code: "request_too_large" }, expected: SHARED_ERROR_TEXTS.request_too_large },
    { name: "a cancelled statement", error: { message: "canceling statement due to statement timeout", code: "57014" }, expected: SHARED_ERROR_TEXTS.query_timeout },
    { name: "a value its column cannot take", error: { message: "value too long for type character varying(200)", code: "22001" }, expected: SHARED_ERROR_TEXTS.value_too_long },
    { name: "a date the database cannot read", error: { message: 'invalid input syntax for type timestamp with time zone: "x"', code: "22007" }, expected: SHARED_ERROR_TEXTS.invalid_date },
    { name: "a function's refusal in the message", error: { message: "not_authenticated", code: "P0001" }, expected: "Nicht angemeldet." },
    { name: "a refusal inside a longer message", error: { message: "refused: invitation_expired", code: "PT403" }, expected: "Abgelaufen." },
    { name: "a gateway code without a table entry", error: { message: "Could not find the table 'public.x' in the schema cache", code: "PGRST205" }, expected: DEFAULT_ERROR_FALLBACK },
    { name: "no answer", error: { message: "TypeError: Failed to fetch", code: "" }, expected: CONNECTION_ERROR_MESSAGE },
    { name: "neither code nor message", error: {}, expected: DEFAULT_ERROR_FALLBACK },
    { name: "a code that is no string", error: { message: "not_authenticated", code: 42 }, expected: "Nicht angemeldet." },
    { name: "an inherited name as the code", error: { message: "", code: "constructor" }, expected: DEFAULT_ERROR_FALLBACK },
    { name: "null", error: null, expected: DEFAULT_ERROR_FALLBACK },
  ])("translates $name", ({ error, expected }) => {
    expect(translate(error)).toBe(expected);
  });

  it("lets a domain's own text for a code win over the shared one, also by the database's code", () => {
    const own = createErrorTranslator({ value_too_long: "Titel zu lang." });
    expect(own({ message: "value too long for type character varying(200)", code: "22001" })).toBe("Titel zu lang.");
    expect(own({ message: "", code: "value_too_long" })).toBe("Titel zu lang.");
  });
});
