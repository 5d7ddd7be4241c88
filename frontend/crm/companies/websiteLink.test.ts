import { describe, expect, it } from "vitest";
import { websiteHref } from "./websiteLink";

describe("websiteHref", () => {
  it.each([
    ["www.tsv-musterstadt.de", "https://www.tsv-musterstadt.de"],
    ["https://verein.de/kontakt", "https://verein.de/kontakt"],
    ["http://verein.de", "http://verein.de"],
    // The desktop opens lower-case schemes only; the rest of the address stays as stored.
    ["HTTPS://Verein.de/Pfad", "https://Verein.de/Pfad"],
    ["Http://verein.de", "http://verein.de"],
    ["verein.de:8080/tickets", "https://verein.de:8080/tickets"],
    ["  verein.de  ", "https://verein.de"],
    ["javascript:alert(1)", null],
    ["ftp://verein.de/datei", null],
    ["mailto:info@verein.de", null],
    ["file:///etc/passwd", null],
    ["https://", null],
    ["kein link", null],
    ["", null],
    [null, null],
  ])("%j → %j", (website, href) => {
    expect(websiteHref(website)).toBe(href);
  });
});
