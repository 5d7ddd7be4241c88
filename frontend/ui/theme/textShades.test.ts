import { describe, expect, it } from "vitest";
import { contrastRatio, controlOutline, readableOn, surfacesAlike, textOnTint, textShadesFor } from "./textShades";
import { darkColors, lightColors, type ThemeColors } from "./tokens";

/** WCAG 2 contrast ratio of two "#RRGGBB" colours. */
function contrast(a: string, b: string): number {
  const luminance = (hex: string) => {
    const [r, g, b] = [1, 3, 5].map((i) => {
      const c = parseInt(hex.slice(i, i + 2), 16) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi! + 0.05) / (lo! + 0.05);
}

const schemes: [string, "light" | "dark", ThemeColors][] = [
  ["light", "light", lightColors],
  ["dark", "dark", darkColors],
];

describe("text shades", () => {
  it.each(schemes)("links, ghost, danger and warning texts reach 4.5 : 1 on every %s surface", (_, scheme, colors) => {
    const shades = textShadesFor(scheme, colors);
    for (const ground of [colors.bg, colors.bgElevated, colors.bgSunken]) {
      expect(contrast(shades.accentText, ground), `accent on ${ground}`).toBeGreaterThanOrEqual(4.5);
      expect(contrast(shades.dangerText, ground), `danger on ${ground}`).toBeGreaterThanOrEqual(4.5);
      expect(contrast(shades.warningText, ground), `warning on ${ground}`).toBeGreaterThanOrEqual(4.5);
    }
    expect(contrast(shades.onWarning, colors.warning)).toBeGreaterThanOrEqual(4.5);
  });

  it("keeps the colour table's accent and danger in the light scheme", () => {
    expect(textShadesFor("light", lightColors)).toMatchObject({ accentText: lightColors.accent, dangerText: lightColors.danger });
  });

  it("finds the scheme whose raised and sunken surfaces cannot be told apart", () => {
    expect(surfacesAlike(lightColors)).toBe(false);
    expect(surfacesAlike(darkColors)).toBe(true);
  });

  it.each(schemes)("the %s scheme outlines a secondary button and the selected segment at 3 : 1 or none", (_, scheme, colors) => {
    const outline = controlOutline(colors);
    if (scheme === "light") {
      expect(outline).toBeUndefined();
      return;
    }
    expect(outline).toBeDefined();
    // The grounds such a control stands on, and `border`, the secondary button's hover fill.
    for (const ground of [colors.bg, colors.bgElevated, colors.bgSunken, colors.border]) {
      expect(contrast(outline!, ground), `outline on ${ground}`).toBeGreaterThanOrEqual(3);
    }
  });
});

describe("text on its own tint", () => {
  const tones = { accent: "#2563EB", success: "#16A34A", danger: "#DC2626", warning: "#CA8A04" };
  const cases = schemes.flatMap(([name, , colors]) =>
    Object.entries(tones).flatMap(([tone, color]) => ["1F", "22"].map((alpha) => [name, tone, color, alpha, colors] as const)),
  );

  it.each(cases)("%s: %s text on its %s tint reaches 4.5 : 1 on every surface", (_, __, color, alpha, colors) => {
    const text = textOnTint(color, alpha, colors);
    for (const ground of [colors.bg, colors.bgElevated, colors.bgSunken]) {
      const share = parseInt(alpha, 16) / 255;
      const tint = [1, 3, 5].map((i) => parseInt(color.slice(i, i + 2), 16) * share + parseInt(ground.slice(i, i + 2), 16) * (1 - share));
      expect(contrastRatio(text, tint as [number, number, number])).toBeGreaterThanOrEqual(4.5);
    }
  });

  it("keeps a colour that is readable already and moves the dark accent only a little", () => {
    expect(textOnTint("#CA8A04", "22", darkColors)).toBe("#CA8A04");
    expect(textOnTint("#16A34A", "1F", darkColors)).toBe("#16A34A");
    // The avatar's accent in dark: 3.1 : 1 before, lightened by a quarter toward the text colour.
    expect(textOnTint(darkColors.accent, "1F", darkColors)).toBe("#5A89EF");
  });
});

describe("text on one opaque ground", () => {
  it.each([
    // The week grid's time line: muted text on the accent-tinted block (3.97 : 1 in light before).
    ["light muted on an event block", lightColors.fgMuted, "#E0E9FC", lightColors.fg],
    ["dark muted on an event block", darkColors.fgMuted, "#1A2338", darkColors.fg],
    ["muted on the light page", lightColors.fgMuted, lightColors.bg, lightColors.fg],
  ])("%s reaches 4.5 : 1", (_, color, ground, fg) => {
    expect(contrastRatio(readableOn(color, ground, fg), ground)).toBeGreaterThanOrEqual(4.5);
  });

  it("keeps a colour that is readable already", () => {
    expect(readableOn(lightColors.fgMuted, "#FFFFFF", lightColors.fg)).toBe(lightColors.fgMuted);
  });
});
