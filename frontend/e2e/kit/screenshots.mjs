// Takes screenshots of the kit preview page in headless Chromium: light and dark, desktop and
// narrow, plus the overlays. PNGs go to build/kit-screenshots/ (or the folder given as argument).
// Usage: node frontend/e2e/kit/screenshots.mjs [outDir]
import { mkdirSync } from "node:fs";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { createServer } from "vite";

const here = dirname(fileURLToPath(import.meta.url));
const frontend = resolve(here, "../..");
const outDir = resolve(process.argv[2] ?? join(frontend, "../build/kit-screenshots"));
mkdirSync(outDir, { recursive: true });

const sizes = { desktop: { width: 1280, height: 800 }, narrow: { width: 390, height: 844 } };
const shots = [
  ...["light", "dark"].flatMap((theme) =>
    Object.keys(sizes).map((size) => ({ name: `kit-${theme}-${size}`, theme, size, overlay: null, fullPage: true })),
  ),
  ...["sheet", "dialog", "toast", "select", "picker"].flatMap((overlay) =>
    ["light", "dark"].flatMap((theme) =>
      Object.keys(sizes).map((size) => ({ name: `${overlay}-${theme}-${size}`, theme, size, overlay, fullPage: false })),
    ),
  ),
];

const server = await createServer({
  root: frontend,
  configFile: join(frontend, "vite.config.ts"),
  logLevel: "warn",
  server: { port: 0, strictPort: false, host: "127.0.0.1" },
});
await server.listen();
const address = server.httpServer?.address();
const port = typeof address === "object" && address ? address.port : 0;
const profile = mkdtempSync(join(tmpdir(), "rivo-kit-chromium-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  colorScheme: "light",
  args: [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ],
});

let failed = false;
try {
  for (const shot of shots) {
    const page = await context.newPage();
    await page.setViewportSize(sizes[shot.size]);
    page.on("pageerror", (err) => {
      failed = true;
      console.error(`${shot.name}: page error: ${err.message}`);
    });
    const query = new URLSearchParams({ theme: shot.theme, ...(shot.overlay ? { overlay: shot.overlay } : {}) });
    await page.goto(`http://127.0.0.1:${port}/e2e/kit/preview.html?${query}`);
    await page.waitForSelector("body[data-ready='true']");
    // Let fade and slide animations finish.
    await page.waitForTimeout(500);
    const file = join(outDir, `${shot.name}.png`);
    await page.screenshot({ path: file, fullPage: shot.fullPage });
    console.log(file);
    await page.close();
  }
} finally {
  await context.close();
  await server.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
