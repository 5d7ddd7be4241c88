import { describe, expect, it } from "vitest";
import { containsPattern } from "./search";

describe("containsPattern", () => {
  it.each([
    { typed: "Hansa", pattern: "%Hansa%" },
    { typed: "100%", pattern: "%100\\%%" },
    { typed: "a_b", pattern: "%a\\_b%" },
    { typed: "C:\\temp", pattern: "%C:\\\\temp%" },
    { typed: "\\%", pattern: "%\\\\\\%%" },
    { typed: "Top*", pattern: "%Top\\*%" },
    { typed: "Müller, (Nord)", pattern: "%Müller, (Nord)%" },
    { typed: "", pattern: "%%" },
  ])("$typed → $pattern", ({ typed, pattern }) => {
    expect(containsPattern(typed)).toBe(pattern);
  });
});
