import { describe, expect, it } from "vitest";
import { matchText } from "./matchLabels";

describe("matchText", () => {
  it.each([
    ["DOMAIN_EXACT", 1, "Gleiche Website · 100%"],
    ["NAME_CITY_EXACT", 0.95, "Gleicher Name & Ort · 95%"],
    ["NAME_SIMILAR", 0.875, "Ähnlicher Name · 88%"],
    // Binary rounding would give 28.
    ["NAME_SIMILAR", 0.285, "Ähnlicher Name · 29%"],
    ["EMAIL_EXACT", 1, "Gleiche E-Mail · 100%"],
    ["PHONE_EXACT", 0.5, "PHONE_EXACT · 50%"],
  ])("%s %s → %s", (matchType, confidence, text) => {
    expect(matchText(matchType, confidence)).toBe(text);
  });
});
