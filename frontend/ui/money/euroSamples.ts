// Amounts and their exact euro texts ("\u00a0" is the no-break space before the sign). The unit
// tests, the browser test and the desktop window's test page all check `formatEuro` against them,
// so every engine the page runs in is seen to give the same characters.
export const EURO_SAMPLES: readonly (readonly [value: number | null, text: string])[] = [
  [1234, "1.234\u00a0€"],
  [1234.5, "1.234,50\u00a0€"],
  [1234.001, "1.234,00\u00a0€"],
  [1234.005, "1.234,01\u00a0€"],
  [1.005, "1,01\u00a0€"],
  [0.285, "0,29\u00a0€"],
  [999.995, "1.000,00\u00a0€"],
  [0, "0\u00a0€"],
  [-0, "0\u00a0€"],
  [0.001, "0,00\u00a0€"],
  [12500, "12.500\u00a0€"],
  [1234567.89, "1.234.567,89\u00a0€"],
  [100, "100\u00a0€"],
  [-1234.5, "-1.234,50\u00a0€"],
  [-0.001, "0,00\u00a0€"],
  [1e21, "1.000.000.000.000.000.000.000\u00a0€"],
  [null, "\u2013"],
];

/** The samples that `format` gets wrong, as "value → text"; empty when all agree. */
export function euroMismatches(format: (value: number | null) => string): string[] {
  return EURO_SAMPLES.filter(([value, text]) => format(value) !== text).map(([value]) => `${String(value)} → ${JSON.stringify(format(value))}`);
}
