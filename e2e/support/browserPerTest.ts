// One Chromium per test of a file, so each test starts signed out. Kept apart from browser.ts so
// scripts that run outside Vitest (screenshots, benchmarks) can launch browsers too.
import { afterEach, beforeEach } from "vitest";
import { openBrowser, type BrowserSession } from "./browser";
import { reportIfFailed } from "./failureReport";

/** A browser of its own for every test of the file, so each starts signed out; `current()` is it. */
export function browserPerTest(): { current: () => BrowserSession } {
  let session: BrowserSession | undefined;
  beforeEach(async () => {
    session = await openBrowser();
  });
  afterEach(async (context) => {
    await reportIfFailed(context);  // while its browser is still open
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
