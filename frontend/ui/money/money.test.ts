import { describe, expect, it } from "vitest";
import { EURO_SAMPLES, euroMismatches } from "./euroSamples";
import { formatAmount, formatEuro, formatMoney, formatWholeEuros, parseEuroInput, parsePlainAmount, roundHalfUp, wholePercent } from "./money";

describe("formatEuro", () => {
  it.each(EURO_SAMPLES.map(([value, text]) => ({ value, text })))("$value → $text", ({ value, text }) => {
    expect(formatEuro(value)).toBe(text);
  });

  it.each([
    { value: undefined, text: "\u2013" },
    { value: Number.NaN, text: "\u2013" },
    { value: Number.POSITIVE_INFINITY, text: "\u2013" },
  ])("no amount: $value → $text", ({ value, text }) => {
    expect(formatEuro(value)).toBe(text);
  });

  it("builds no text from the engine's locale data", () => {
    const original = Intl.NumberFormat;
    Intl.NumberFormat = (() => {
      throw new Error("no locale data");
    }) as unknown as typeof Intl.NumberFormat;
    try {
      expect(euroMismatches(formatEuro)).toEqual([]);
    } finally {
      Intl.NumberFormat = original;
    }
  });
});

describe("formatAmount and rounding", () => {
  it.each([
    { value: 12500, text: "12.500" },
    { value: 1234.56, text: "1.235" },
    { value: 11234.56, text: "11.235" },
    { value: 2.5, text: "3" },
    { value: 0.4, text: "0" },
    { value: -2.5, text: "-3" },
    { value: -0.4, text: "0" },
    { value: 999, text: "999" },
  ])("formatAmount($value) → $text", ({ value, text }) => {
    expect(formatAmount(value)).toBe(text);
  });

  it.each([
    { fraction: 0.285, percent: 29 },
    { fraction: 2 / 3, percent: 67 },
    { fraction: 0.005, percent: 1 },
    { fraction: 0.125, percent: 13 },
    { fraction: 1, percent: 100 },
    { fraction: 0, percent: 0 },
    { fraction: 0.004999, percent: 0 },
  ])("wholePercent($fraction) → $percent", ({ fraction, percent }) => {
    expect(wholePercent(fraction)).toBe(percent);
  });

  it.each([
    { value: 1.005, decimals: 2, rounded: 1.01 },
    { value: 1.255, decimals: 2, rounded: 1.26 },
    { value: 8.345, decimals: 2, rounded: 8.35 },
    { value: 28.5, decimals: 0, rounded: 29 },
    { value: 1e-7, decimals: 2, rounded: 0 },
    { value: 123.456, decimals: 1, rounded: 123.5 },
  ])("roundHalfUp($value, $decimals) → $rounded", ({ value, decimals, rounded }) => {
    expect(roundHalfUp(value, decimals)).toBe(rounded);
  });
});

describe("parseEuroInput", () => {
  const amount = (euros: number) => ({ kind: "amount", euros });
  const empty = { kind: "empty" };
  const invalid = { kind: "invalid" };
  it.each([
    { text: "", result: empty },
    { text: "  € ", result: empty },
    { text: "eur", result: empty },
    { text: "12.500 €", result: amount(12500) },
    { text: "EUR 99,9", result: amount(99.9) },
    { text: "1.234.567,89", result: amount(1234567.89) },
    { text: "1.234", result: amount(1234) },
    { text: "1.23", result: amount(1.23) },
    { text: "1.5", result: amount(1.5) },
    { text: "1234,5", result: amount(1234.5) },
    { text: "1234.56", result: amount(1234.56) },
    { text: "1 234,50 €", result: amount(1234.5) },
    { text: "0", result: amount(0) },
    { text: "€1.000eur", result: amount(1000) },
    { text: "1,234", result: invalid },
    { text: "-5", result: invalid },
    { text: "+5", result: invalid },
    { text: "Euro 100", result: invalid },
    { text: "1.234,567", result: invalid },
    { text: "12.50,00", result: invalid },
    { text: "1,234.56", result: invalid },
    { text: "1.234.56", result: invalid },
    { text: ",5", result: invalid },
    { text: "5,", result: invalid },
    { text: "1e3", result: invalid },
    { text: "١٢", result: invalid },
  ])("$text", ({ text, result }) => {
    expect(parseEuroInput(text)).toEqual(result);
  });
});

describe("prospecting amounts", () => {
  it.each([
    [1234.5, "1.234,50\u00a0€"],
    [0, "0,00\u00a0€"],
    [18, "18,00\u00a0€"],
    [0.005, "0,01\u00a0€"],
    [1234567.891, "1.234.567,89\u00a0€"],
    [1.005, "1,01\u00a0€"],
  ])("formatMoney(%j)", (value, text) => expect(formatMoney(value)).toBe(text));

  it.each<[number | null, string]>([
    [49.5, "50 €"],
    [49.49, "49 €"],
    [1500, "1500 €"],
    [null, "—"],
  ])("formatWholeEuros(%j)", (value, text) => expect(formatWholeEuros(value)).toBe(text));

  it.each<[string, number | null]>([
    ["12,5", 12.5],
    [" 20 ", 20],
    ["", null],
    ["zwölf", null],
    ["1,2,3", null],
    ["0", 0],
  ])("parsePlainAmount(%j)", (text, value) => expect(parsePlainAmount(text)).toBe(value));
});
