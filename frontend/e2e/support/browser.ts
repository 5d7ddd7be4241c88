// Launches Debian's Chromium through playwright-core with a fresh profile per call.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type BrowserContext } from "playwright-core";
import { afterEach, beforeEach } from "vitest";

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
}

export async function openBrowser(options: BrowserOptions = {}): Promise<BrowserSession> {
  const profile = mkdtempSync(join(tmpdir(), "rivo-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.RIVO_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: CHROMIUM_ARGS,
    ...options,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** A browser of its own for every test of the file, so each starts signed out; `current()` is it. */
export function browserPerTest(): { current: () => BrowserSession } {
  let session: BrowserSession | undefined;
  beforeEach(async () => {
    session = await openBrowser();
  });
  afterEach(async () => {
    await session?.close();
    session = undefined;
  });
  return {
    current: () => {
      if (!session) throw new Error("no browser outside a test");
      return session;
    },
  };
}
