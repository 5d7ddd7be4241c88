// Exports that cannot give what was asked for: a member without the right to read the CRM is told
// so instead of getting empty files, and offline every export fails at once with the offline text and
// writes no file later, when the network is back.
import type { Page } from "playwright-core";
import { afterAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn } from "../../support/signIn";
import { openImport } from "./importScreen";

const env = e2eEnv();
const OFFLINE = "Keine Internetverbindung. Bearbeiten ist offline nicht möglich.";
// One browser per test: a page of the same profile would find the other member signed in.
const sessions: BrowserSession[] = [];
async function freshBrowser(): Promise<BrowserSession> {
  const session = await openBrowser();
  sessions.push(session);
  return session;
}
afterAll(async () => {
  for (const session of sessions) await session.close();
});

const exportSection = (page: Page) => page.getByRole("region", { name: "Export" });

describe("exports that cannot be made", () => {
  it("tells a member without the right to read the CRM, and offers no export", async () => {
    const page = await openSignedIn(await freshBrowser(), env.pageOrigin, demoUser(env, "withoutCrmRead"));
    await openImport(page, env.pageOrigin);
    await exportSection(page).getByText("Du hast dafür keine Berechtigung.").waitFor();
    expect(await exportSection(page).getByRole("button").count()).toBe(0);
  });

  it("fails offline at once with the offline text for every kind, and writes nothing once online again", async () => {
    const page = await openSignedIn(await freshBrowser(), env.pageOrigin, demoUser(env, "oneWorkspace"));
    const downloads: string[] = [];
    page.on("download", (download) => downloads.push(download.suggestedFilename()));
    const error = exportSection(page).getByRole("alert");
    for (const kind of ["Leads", "Unternehmen", "Kontakte"]) {
      // A fresh screen for each kind, so no earlier error line can stand in for this one's.
      await openImport(page, env.pageOrigin);
      await page.context().setOffline(true);
      try {
        await exportSection(page).getByRole("button", { name: kind, exact: true }).click();
        // At once: the answer does not wait for the network.
        await error.filter({ hasText: OFFLINE }).waitFor({ timeout: 3_000 });
        expect(await exportSection(page).getByRole("button", { name: kind, exact: true }).isEnabled()).toBe(true);
      } finally {
        await page.context().setOffline(false);
      }
    }
    await page.waitForTimeout(2_000);
    expect(downloads).toEqual([]);
  });
});
