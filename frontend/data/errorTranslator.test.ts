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
});
