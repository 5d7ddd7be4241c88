// Launches Debian's Chromium through playwright-core with a fresh profile per call.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type BrowserContext } from "playwright-core";

export const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export interface BrowserSession {
  context: BrowserContext;
  close(): Promise<void>;
}

export interface BrowserOptions {
  /** The page's time zone, for tests that pin one (for example "Europe/Berlin"). */
  timezoneId?: string;
  /** Further Chromium switches (for example the fake microphone). */
  extraArgs?: string[];
}

/** Called with each browser opened from now on; what it returns runs when that browser closes. */
export type BrowserWatcher = (context: BrowserContext) => () => void;
const watchers: BrowserWatcher[] = [];

/** The browser tests watch every browser they open (benchmarks and screenshot scripts do not). */
export function watchOpenedBrowsers(watcher: BrowserWatcher): void {
  watchers.push(watcher);
}

export async function openBrowser({ extraArgs = [], ...options }: BrowserOptions = {}): Promise<BrowserSession> {
  const profile = mkdtempSync(join(tmpdir(), "rivo-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.RIVO_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: [...CHROMIUM_ARGS, ...extraArgs],
    ...options,
  });
  const unwatch = watchers.map((watch) => watch(context));
  return {
    context,
    async close() {
      for (const stop of unwatch) stop();
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
