import { describe, expect, it } from "vitest";

import {
  PLACEHOLDER_ERROR,
  UNCLEAR_REASON,
  findContactNameHint,
  parseQuickCaptureText,
  splitCaptureText,
  stripDatePhrases,
} from "./rulesParser";

// Monday, 2 March 2026, 10:00 in Berlin.
const NOW = new Date(2026, 2, 2, 10, 0, 0, 0);

function parse(text: string) {
  return parseQuickCaptureText(text, NOW).map(({ id: _id, ...rest }) => rest);
}

describe("splitCaptureText", () => {
  it.each<[string, string[]]>([
    ["", []],
    [" . ;\n\n . ", []],
    ["Angebot schicken danach Hansa anrufen", ["Angebot schicken", "Hansa anrufen"]],
    ["A außerdem B und dann C Dann D", ["A", "B", "C", "D"]],
    ["Termin am 12.03.2025 um 10 Uhr. Angebot bis 12.03. schicken", ["Termin am 12.03.2025 um 10 Uhr", "Angebot bis 12.03. schicken"]],
    ["Termin 12.03.25 um 14.30 Uhr", ["Termin 12", "03", "25 um 14", "30 Uhr"]],
    ["Mail an lea.berg@nord-licht.de schicken; fertig", ["Mail an lea.berg@nord-licht.de schicken", "fertig"]],
    ["Kommas, Ausrufe! und Fragen? trennen nicht", ["Kommas, Ausrufe! und Fragen? trennen nicht"]],
    ["Dannenberg anrufen", ["Dannenberg anrufen"]],
  ])("%j", (text, pieces) => {
    expect(splitCaptureText(text)).toEqual(pieces);
  });

  it("refuses a placeholder that stands for nothing", () => {
    expect(() => splitCaptureText("\uE0007\uE001")).toThrow(PLACEHOLDER_ERROR);
  });
});

describe("parseQuickCaptureText", () => {
  it("gives each piece one type by the rules in their order", () => {
    const cases: [string, string][] = [
      ["Idee: Termin morgen um 10 Uhr mit Hansa", "idea"],
      ["Wäre es cool, einen Newsletter zu machen", "idea"],
      ["Könnten wir Rabatt geben", "idea"],
      ["Notiz zu Hansa: mag blau", "note"],
      ["Das bitte vermerken", "note"],
      ["Neuer Kontakt Lea Berg", "lead"],
      ["Neue Firma Nordlicht bitte anlegen", "lead"],
      ["lea@nordlicht.de", "lead"],
      ["Rückrufnummer 040 123456", "lead"],
      ["Besuch bei Hansa morgen", "event"],
      ["Termin bei Hansa vereinbaren", "unclear"],
      ["Termin bei Hansa bitte vereinbaren", "task"],
      ["Angebot bis Freitag schicken", "task"],
      ["Hansa am Donnerstag", "event"],
      ["Wetter war gut", "unclear"],
    ];
    expect(cases.map(([text]) => parse(text)[0]?.type)).toEqual(cases.map(([, type]) => type));
  });

  it("fills the fields of each type as the rules say", () => {
    expect(parse("Termin mit Hansa Sportpark morgen um 14 Uhr")).toEqual([
      {
        type: "event",
        rawText: "Termin mit Hansa Sportpark morgen um 14 Uhr",
        title: "Termin mit Hansa Sportpark",
        contactNameHint: "Hansa Sportpark",
        dateHint: "morgen 14 uhr",
        resolvedStartAt: new Date(2026, 2, 3, 14, 0).toISOString(),
        isDateAmbiguous: false,
      },
    ]);
    expect(parse("bis Freitag Angebot für Nordlicht schicken,")).toEqual([
      {
        type: "task",
        rawText: "bis Freitag Angebot für Nordlicht schicken,",
        title: "Angebot für Nordlicht schicken",
        contactNameHint: "Nordlicht",
        dateHint: "freitag",
        resolvedStartAt: new Date(2026, 2, 6, 9, 0).toISOString(),
        isDateAmbiguous: true,
      },
    ]);
    // A lead keeps its date phrase in the title; ideas never carry a date.
    expect(parse("Neuer Kunde Hansa morgen")[0]).toMatchObject({ title: "Neuer Kunde Hansa morgen", dateHint: "morgen" });
    expect(parse("Idee für morgen")[0]).not.toHaveProperty("dateHint");
    expect(parse("Termin bei Hansa vereinbaren")[0]).toMatchObject({ reasonUnclear: UNCLEAR_REASON });
    expect(parse("Termin bitte vereinbaren")[0]).not.toHaveProperty("resolvedStartAt");
    // A title made only of date phrases stays as it was.
    expect(parse("morgen um 10 Uhr")[0]).toMatchObject({ type: "event", title: "morgen um 10 Uhr" });
  });

  it("gives every entry a fresh id", () => {
    const ids = parseQuickCaptureText("A. B", NOW).concat(parseQuickCaptureText("A", NOW)).map((e) => e.id);
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids[0]).toMatch(/^qc-\d+-\d+$/);
  });
});

describe("findContactNameHint", () => {
  it.each<[string, string | undefined]>([
    ["Mit Hansa sprechen", undefined],
    ["Bei Müller anrufen", undefined],
    ["Anruf bei Müller", "Müller"],
    ["Treffen mit Hansa Sportpark Kiel", "Hansa Sportpark"],
    ["Angebot für Ärztehaus Nord", "Ärztehaus Nord"],
    ["Post von der Bank", undefined],
    ["Rückmeldung von lea und Ben", undefined],
  ])("%j", (text, hint) => {
    expect(findContactNameHint(text)).toBe(hint);
  });
});

describe("stripDatePhrases", () => {
  it.each<[string, string]>([
    ["Termin mit Hansa morgen um 14 Uhr", "Termin mit Hansa"],
    ["am nächsten Freitag Angebot schicken", "Angebot schicken"],
    ["Bis 12.03.2026 Vertrag prüfen", "Vertrag prüfen"],
    ["Rückruf in 2 Wochen, nachmittags", "Rückruf"],
    ["Call 9:30 Uhr früh.", "Call"],
    ["heute abends - Hansa", "Hansa"],
    ["Montagsrunde vorbereiten", "Montagsrunde vorbereiten"],
    ["diesen Freitag morgens halb drei", "Diesen morgens halb drei"],
    ["in zwei Wochen nachts anrufen", "In zwei Wochen nachts anrufen"],
    ["morgen 14 Uhr", "morgen 14 Uhr"],
  ])("%j", (title, stripped) => {
    expect(stripDatePhrases(title)).toBe(stripped);
  });
});
