process.env.TZ = "Europe/Berlin";
import { describe, expect, it } from "vitest";
import { dateLineFor, greetingFor } from "./greeting";

const at = (hours: number, minutes: number) => new Date(2026, 11, 16, hours, minutes);

describe("greetingFor", () => {
  it.each([
    [0, 0, "Guten Morgen"],
    [10, 59, "Guten Morgen"],
    [11, 0, "Guten Tag"],
    [17, 59, "Guten Tag"],
    [18, 0, "Guten Abend"],
    [23, 59, "Guten Abend"],
  ])("at %i:%i says %s", (hours, minutes, word) => {
    expect(greetingFor(at(hours, minutes))).toBe(word);
  });

  it.each([
    ["Anna Albrecht", "Guten Tag, Anna"],
    ["  Anna   Albrecht  ", "Guten Tag, Anna"],
    ["Anna", "Guten Tag, Anna"],
    ["Anna-Lena Albrecht", "Guten Tag, Anna-Lena"],
    ["anna@demo.rivo", "Guten Tag"],
    ["Anna @ Vertrieb", "Guten Tag"],
    ["", "Guten Tag"],
    ["   ", "Guten Tag"],
    [null, "Guten Tag"],
    [undefined, "Guten Tag"],
  ])("with the name %j reads %j", (name, text) => {
    expect(greetingFor(at(12, 0), name)).toBe(text);
  });
});

describe("dateLineFor", () => {
  it("names weekday, day and month, then the workspace", () => {
    expect(dateLineFor(new Date(2026, 2, 3))).toBe("Dienstag, 3. März");
    expect(dateLineFor(new Date(2026, 11, 16), "Vertrieb Nord")).toBe("Mittwoch, 16. Dezember · Vertrieb Nord");
  });
});
