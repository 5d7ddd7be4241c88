// Inter in the three weights the interface uses, bundled so nothing is fetched at run time. Each
// weight is registered under its own family name, so a text style names its face directly.
import regular from "@fontsource/inter/files/inter-latin-400-normal.woff2?url";
import medium from "@fontsource/inter/files/inter-latin-500-normal.woff2?url";
import semibold from "@fontsource/inter/files/inter-latin-600-normal.woff2?url";
import { fontFamily } from "./theme/tokens";

export const interFonts: Readonly<Record<string, string>> = Object.freeze({
  [fontFamily.regular]: regular,
  [fontFamily.medium]: medium,
  [fontFamily.semibold]: semibold,
});

const weights: Readonly<Record<string, string>> = {
  [fontFamily.regular]: "400",
  [fontFamily.medium]: "500",
  [fontFamily.semibold]: "600",
};

/** Loads the three faces into the page; resolves once all of them can be drawn. */
export async function loadInterFonts(): Promise<void> {
  const faces = Object.entries(interFonts).map(([family, url]) => {
    const face = new FontFace(family, `url(${url}) format("woff2")`, { weight: weights[family] ?? "400" });
    document.fonts.add(face);
    return face.load();
  });
  await Promise.all(faces);
}

const GLOBAL_FONT_STYLE_ID = "rivo-global-font";
let globalFontApplied = false;

/** Makes the regular face the default of every text and text input; later calls change nothing. */
export function applyGlobalFontFamily(): void {
  if (globalFontApplied) return;
  globalFontApplied = true;
  const style = document.createElement("style");
  style.id = GLOBAL_FONT_STYLE_ID;
  style.textContent = `body, input, textarea, select, button { font-family: "${fontFamily.regular}", system-ui, sans-serif; }`;
  document.head.appendChild(style);
}
