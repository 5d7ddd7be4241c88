// The stage every Chromium screenshot script takes its pictures on: a private stand-in with demo
// data, the page server in front of it, Chromium, and the output folder (the script's first
// argument, or its folder below build/). `takeScreenshots` tears it all down when the pictures
// are taken and ends the process, with status 1 when a picture could not be taken.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { startBackend, type BackendInstance } from "../support/backend";
import { openBrowser, type BrowserOptions, type BrowserSession } from "../support/browser";
import { freePort, startPageServer } from "../support/pageServer";
import { signInAt } from "../support/signIn";

export const SCHEMES = ["light", "dark"] as const;
export type Scheme = (typeof SCHEMES)[number];
export interface Viewport {
  width: number;
  height: number;
}
/** The widths the screens are photographed at: the wide window, the desktop window's minimum, a phone. */
export const SIZES = {
  desktop: { width: 1280, height: 800 },
  min: { width: 1024, height: 700 },
  narrow: { width: 390, height: 844 },
} as const satisfies Record<string, Viewport>;

export interface StageOptions {
  /** The default output folder, below build/. */
  folder: string;
  /** The stand-in may send password-reset links back to the page (the sign-in screen offers them). */
  resetPassword?: boolean;
  /** The page's quick capture talks to the stand-in's AI analysis service. */
  captureService?: boolean;
  /** Vite's dependency cache, when the script must not share the browser tests' one. */
  cacheName?: string;
  /** The shared Chromium's settings. */
  browser?: BrowserOptions;
  /** Shoot while endless animations (spinners) run, instead of waiting for them to end. */
  spinnersAllowed?: boolean;
  /** Move the pointer to the top right corner before each picture, so no hover shows. */
  pointerAway?: boolean;
}

export interface Stage {
  outDir: string;
  origin: string;
  backend: BackendInstance;
  /** One Chromium for the pages of the script; `openBrowser` gives a further one (a fresh profile). */
  browser: BrowserSession;
  openBrowser(options?: BrowserOptions): Promise<BrowserSession>;
  /** A new page in `scheme` and `viewport`, patient with a busy machine. */
  page(scheme: Scheme, viewport: Viewport, session?: BrowserSession): Promise<Page>;
  /** A new page signed in as `email` through the sign-in screen, on the home screen. */
  signedIn(email: string, scheme: Scheme, viewport: Viewport, session?: BrowserSession): Promise<Page>;
  /** Waits until fonts are loaded and sheets and toasts stand still, then writes `<name>.png`. */
  shoot(page: Page, name: string): Promise<void>;
}

export async function takeScreenshots(options: StageOptions, take: (stage: Stage) => Promise<void>): Promise<never> {
  const outDir = resolve(process.argv[2] ?? join(__dirname, "../../build", options.folder));
  mkdirSync(outDir, { recursive: true });
  const port = await freePort();
  const origin = `http://127.0.0.1:${port}`;
  const backend = await startBackend([origin], options.resetPassword ? [`${origin}/reset-password`] : []);
  const sessions: BrowserSession[] = [];
  let server: Awaited<ReturnType<typeof startPageServer>> | undefined;
  let failed = false;
  try {
    server = await startPageServer(port, backend.url, backend.key, options.captureService ? backend.captureUrl : undefined, options.cacheName);
    const open = async (browserOptions?: BrowserOptions) => {
      const session = await openBrowser(browserOptions);
      sessions.push(session);
      return session;
    };
    const browser = await open(options.browser);
    const page = async (scheme: Scheme, viewport: Viewport, session = browser) => {
      const created = await session.context.newPage();
      // The machine may be busy; a slow first load is no failure of a picture.
      created.setDefaultTimeout(120_000);
      created.setDefaultNavigationTimeout(120_000);
      await created.emulateMedia({ colorScheme: scheme });
      await created.setViewportSize(viewport);
      return created;
    };
    const stage: Stage = {
      outDir,
      origin,
      backend,
      browser,
      openBrowser: open,
      page,
      async signedIn(email, scheme, viewport, session) {
        const signedIn = await page(scheme, viewport, session);
        // A shared browser keeps the last session; every picture starts signed out.
        await signedIn.goto(`${origin}/login`);
        await signedIn.evaluate(() => localStorage.clear());
        await signInAt(signedIn, origin, { email, password: backend.demoPassword });
        await signedIn.waitForURL(/\/home$/);
        return signedIn;
      },
      async shoot(shot, name) {
        if (options.pointerAway) await shot.mouse.move((shot.viewportSize()?.width ?? 2) - 2, 2);
        await shot.evaluate(() => document.fonts.ready.then(() => undefined));
        await shot.waitForFunction(
          (spinnersAllowed) =>
            document.getAnimations().every((a) => a.playState !== "running" || (spinnersAllowed && a.effect?.getTiming().iterations === Infinity)),
          options.spinnersAllowed ?? false,
        );
        const file = join(outDir, `${name}.png`);
        await shot.screenshot({ path: file });
        console.log(file);
      },
    };
    await take(stage);
  } catch (error) {
    failed = true;
    console.error(error);
  } finally {
    for (const session of sessions) await session.close().catch(() => undefined);
    await server?.close().catch(() => undefined);
    await backend.stop();
  }
  process.exit(failed ? 1 : 0);
}
