// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { markStart, measureStart, startClock } from "./startMarks";

const rivoEntries = () =>
  [...performance.getEntriesByType("mark"), ...performance.getEntriesByType("measure")]
    .map((entry) => entry.name)
    .filter((name) => name.startsWith("rivo:"));

describe("start marks", () => {
  afterEach(() => {
    delete (window as { __rivoStartMarks?: unknown }).__rivoStartMarks;
    performance.clearMarks();
    performance.clearMeasures();
  });

  it("records nothing unless the benchmark asks for it", () => {
    markStart("entry");
    measureStart("keyring-get", startClock());
    expect(startClock()).toBeNull();
    expect(rivoEntries()).toEqual([]);
  });

  it("marks each step once and measures spans when asked", () => {
    (window as { __rivoStartMarks?: unknown }).__rivoStartMarks = true;
    markStart("fonts");
    markStart("fonts");
    measureStart("keyring-get", startClock());
    expect(rivoEntries()).toEqual(["rivo:fonts", "rivo:keyring-get"]);
  });
});
