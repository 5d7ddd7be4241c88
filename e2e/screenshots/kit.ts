// Takes screenshots of the kit preview page in headless Chromium: light and dark, desktop and
// narrow, plus the overlays. PNGs go to build/kit-screenshots/ (or the folder given as argument).
//   cd e2e && npx vite-node screenshots/kit.ts [outDir]
import { join } from "node:path";
import { SCHEMES, SIZES, takeScreenshots } from "./harness";

const sizes = { desktop: SIZES.desktop, narrow: SIZES.narrow };
const shots = [
  ...SCHEMES.flatMap((theme) =>
    (["desktop", "narrow"] as const).map((size) => ({ name: `kit-${theme}-${size}`, theme, size, overlay: null, fullPage: true })),
  ),
  ...["sheet", "dialog", "toast", "select", "picker"].flatMap((overlay) =>
    SCHEMES.flatMap((theme) =>
      (["desktop", "narrow"] as const).map((size) => ({ name: `${overlay}-${theme}-${size}`, theme, size, overlay, fullPage: false })),
    ),
  ),
];

await takeScreenshots({ folder: "kit-screenshots" }, async ({ origin, browser, outDir }) => {
  const errors: string[] = [];
  for (const shot of shots) {
    // The preview takes its theme from the address; the browser itself stays light.
    const page = await browser.context.newPage();
    await page.setViewportSize(sizes[shot.size]);
    page.on("pageerror", (err) => errors.push(`${shot.name}: page error: ${err.message}`));
    const query = new URLSearchParams({ theme: shot.theme, ...(shot.overlay ? { overlay: shot.overlay } : {}) });
    await page.goto(`${origin}/e2e/screenshots/kit/preview.html?${query}`);
    await page.waitForSelector("body[data-ready='true']");
    // Let fade and slide animations finish.
    await page.waitForTimeout(500);
    const file = join(outDir, `${shot.name}.png`);
    await page.screenshot({ path: file, fullPage: shot.fullPage });
    console.log(file);
    await page.close();
  }
  if (errors.length > 0) throw new Error(errors.join("\n"));
});
