// The Mehr menu in Chromium against the stand-in: what anna, ben and greta see (the permission gates
// and the two counters, checked against the backend's own numbers), the narrow list and the support
// mail; the integrations screen with its demo connections and a disconnect; deleting an account
// (password required, the last owner refused).
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv, type DemoUser } from "../../support/env";
import { signUpFreshAccount } from "../../support/freshAccount";
import { openSignedIn, signedInBackend } from "../../support/signIn";

const env = e2eEnv();
const NORD = "20000000-0000-4000-8000-000000000001";
let browser: BrowserSession;

beforeAll(async () => {
  browser = await openBrowser();
});
afterAll(async () => {
  await browser?.close();
});

async function signedInPage(user: DemoUser, width = 1280): Promise<Page> {
  const page = await browser.context.newPage();
  await page.goto(`${env.pageOrigin}/login`);
  await page.evaluate(() => localStorage.clear());
  await page.close();
  return openSignedIn(browser, env.pageOrigin, user, width);
}

async function openMehr(page: Page) {
  await page.goto(`${env.pageOrigin}/mehr`);
  await page.getByRole("heading", { name: "Mehr" }).waitFor();
  await page.getByText("Werkzeuge, Team und Einstellungen").waitFor();
}

/** Section title → entry titles, with a badge as "Title (n)". */
function menuOf(page: Page) {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll("section[aria-label]")).map((section) => [
      section.getAttribute("aria-label"),
      Array.from(section.querySelectorAll('[role="link"]')).map((link) => {
        // Named by what the entry shows: its title first.
        const title = link.getAttribute("aria-label")?.split(", ")[0];
        const badge = link.querySelector("[data-badge]")?.textContent;
        return badge ? `${title} (${badge})` : title;
      }),
    ]),
  );
}

async function counts(user: DemoUser, workspaceId: string | null) {
  const client = await signedInBackend(env, user);
  const { data: me } = await client.auth.getUser();
  const unread = await client.from("notifications").select("id", { count: "exact", head: true }).eq("user_id", me.user!.id).is("read_at", null);
  let open = 0;
  if (workspaceId) {
    const suggestions = await client.from("email_suggestions").select("id", { count: "exact", head: true }).eq("workspace_id", workspaceId).eq("status", "open");
    open = Math.min(suggestions.count ?? 0, 100);
  }
  return { unread: unread.count ?? 0, open };
}

const withBadge = (title: string, n: number) => (n > 0 ? `${title} (${n})` : title);

describe("the Mehr menu", { timeout: 240_000 }, () => {
  it("shows each user the entries their rights allow, with the counters of the backend", async () => {
    const cases = [
      {
        user: demoUser(env, "twoWorkspaces"),
        workspace: null, // two workspaces: "ALL", so no inbox counter
        sections: (c: { open: number; unread: number }) => [
          ["Vertrieb", ["KESTO", "Kommunikation", withBadge("Eingang", c.open)]],
          ["Organisation", ["Team", "Workspaces", "Import & Export", "Integrationen"]],
          ["Persönlich", [withBadge("Benachrichtigungen", c.unread), "Einstellungen", "Hilfe & Support"]],
        ],
      },
      {
        user: demoUser(env, "oneWorkspace"),
        workspace: NORD,
        sections: (c: { open: number; unread: number }) => [
          ["Vertrieb", ["KESTO", "Kommunikation", withBadge("Eingang", c.open)]],
          ["Organisation", ["Team", "Workspaces", "Import & Export"]],
          ["Persönlich", [withBadge("Benachrichtigungen", c.unread), "Einstellungen", "Hilfe & Support"]],
        ],
      },
      {
        user: demoUser(env, "readOnly"),
        workspace: NORD,
        sections: (c: { open: number; unread: number }) => [
          ["Vertrieb", [withBadge("Eingang", c.open)]],
          ["Organisation", ["Team", "Workspaces"]],
          ["Persönlich", [withBadge("Benachrichtigungen", c.unread), "Einstellungen", "Hilfe & Support"]],
        ],
      },
    ];
    for (const c of cases) {
      const expected = c.sections(await counts(c.user, c.workspace));
      const page = await signedInPage(c.user);
      await openMehr(page);
      await expect.poll(() => menuOf(page), { timeout: 30_000 }).toEqual(expected);
      await page.close();
    }
  });

  it("opens entries, lays sections out as rows of three cards or as a narrow list, and writes the support mail", async () => {
    const ben = demoUser(env, "oneWorkspace");
    const { open } = await counts(ben, NORD);
    expect(open, "the demo mailbox of Nord has open suggestions").toBeGreaterThan(0);
    const page = await signedInPage(ben);
    await openMehr(page);
    // Organisation: three entries, one row, no empty place; Vertrieb likewise.
    const fillers = await page.locator("section[aria-label='Organisation'] [data-grid-filler]").count();
    expect(fillers).toBe(0);
    await page.getByRole("link", { name: "Einstellungen" }).click();
    await page.waitForURL(/\/mehr\/einstellungen$/);
    await page.goBack();
    await page.getByRole("link", { name: "Workspaces" }).click();
    await page.waitForURL(/\/mehr\/workspaces$/);

    await openMehr(page);
    await page.evaluate(() => {
      (window as unknown as { opened: string[] }).opened = [];
      window.open = (url?: string | URL) => {
        (window as unknown as { opened: string[] }).opened.push(String(url));
        return null;
      };
    });
    await page.getByRole("link", { name: "Hilfe & Support" }).click();
    const opened = await page.evaluate(() => (window as unknown as { opened: string[] }).opened);
    expect(opened).toHaveLength(1);
    expect(opened[0]).toMatch(/^mailto:[^?]+\?subject=RIVO%20%E2%80%93%20Frage&body=%0A%0A---%0ARIVO%20[\d.]*%20%C2%B7%20web$/);
    await page.close();

    const narrow = await signedInPage(ben, 390);
    await openMehr(narrow);
    await narrow.getByRole("link", { name: "Eingang" }).locator("[data-badge]").filter({ hasText: String(open) }).waitFor();
    expect(await narrow.locator("[data-grid-filler]").count()).toBe(0);
    const box = await narrow.getByRole("link", { name: "Team" }).boundingBox();
    expect(box!.width).toBeGreaterThan(300);
    await narrow.close();
  });
  it("keeps every title whole at the desktop window's minimum width, with its counter beside it", async () => {
    const ben = demoUser(env, "oneWorkspace");
    const { unread, open } = await counts(ben, NORD);
    expect(unread + open, "ben has counters to show").toBeGreaterThan(0);
    const page = await signedInPage(ben, 1024);
    await page.setViewportSize({ width: 1024, height: 700 });
    await openMehr(page);
    await page.locator("[data-badge]").first().waitFor();
    const titles = await page.evaluate(() =>
      Array.from(document.querySelectorAll("[data-entry-title]")).map((title) => {
        const badge = title.parentElement!.querySelector("[data-badge]");
        const t = title.getBoundingClientRect();
        const b = badge?.getBoundingClientRect();
        return {
          title: title.textContent,
          cut: title.scrollWidth > title.clientWidth,
          badgeBeside: b ? b.top < t.bottom && b.bottom > t.top && b.left >= t.right : true,
        };
      }),
    );
    expect(titles.length).toBeGreaterThan(6);
    expect(titles.filter((t) => t.cut || !t.badgeBeside)).toEqual([]);
    await page.close();
  });
});

describe("the integrations screen", { timeout: 120_000 }, () => {
  const card = (page: Page, title: string) => page.locator("[data-connection]").filter({ hasText: title });

  it("lists the organization's connections with their status, and an administrator disconnects one", async () => {
    const page = await signedInPage(demoUser(env, "twoWorkspaces"));
    await openMehr(page);
    await page.getByRole("link", { name: "Integrationen" }).click();
    await page.waitForURL(/\/mehr\/integrationen$/);
    await page.getByText("5 verbundene Konten").waitFor();
    const titles = await page.locator("[data-connection]").evaluateAll((cards) => cards.map((c) => c.textContent));
    expect(titles).toEqual([
      "GGoogle · KalenderVerbundenanna.berger@belura-demo.de",
      "MMicrosoft · E-MailFehlervertrieb@belura-demo.deFehlercode: token_refresh_failed",
      "GGoogle · KontakteAbgelaufenhanna.hofmann@belura-demo.de",
      "MMicrosoft · KalenderAusstehend",
      "HhubspotGetrenntcrm@belura-demo.de",
    ]);

    await page.getByRole("button", { name: "Microsoft · Kalender trennen" }).click();
    const dialog = page.getByRole("dialog", { name: "Verbindung trennen?" });
    await dialog.getByText("Synchronisierte Daten (z. B. E-Mails, Kalendertermine) bleiben erhalten").waitFor();
    await dialog.getByRole("button", { name: "Abbrechen" }).click();
    await dialog.waitFor({ state: "detached" });
    expect(await card(page, "Microsoft · Kalender").count()).toBe(1);

    await page.getByRole("button", { name: "Microsoft · Kalender trennen" }).click();
    await dialog.getByRole("button", { name: "Trennen" }).click();
    await page.getByText("4 verbundene Konten").waitFor();
    expect(await card(page, "Microsoft · Kalender").count()).toBe(0);
    await page.close();
  });

  it("shows a member without the right the list but no way to disconnect", async () => {
    const page = await signedInPage(demoUser(env, "oneWorkspace"));
    await page.goto(`${env.pageOrigin}/mehr/integrationen`);
    await page.getByText(/\d+ verbundene Konten/).waitFor();
    expect(await page.locator("[data-connection]").count()).toBeGreaterThan(0);
    expect(await page.getByRole("button", { name: /trennen$/ }).count()).toBe(0);
    await page.close();
  });
});

async function throwawayMember(): Promise<DemoUser> {
  const user = await signUpFreshAccount(env, "loeschen");
  const anna = await signedInBackend(env, demoUser(env, "twoWorkspaces"));
  const invited = await anna.rpc("create_invitation", {
    _email: user.email,
    _org_role_key: "sales",
    _workspace_roles: [{ workspace_id: NORD, role_key: "sales" }],
  });
  if (invited.error || !invited.data?.ok) throw new Error(`invitation failed: ${JSON.stringify(invited)}`);
  const own = await signedInBackend(env, user);
  const accepted = await own.rpc("accept_invitation", { _token: invited.data.token });
  if (accepted.error || !accepted.data?.ok) throw new Error(`acceptance failed: ${JSON.stringify(accepted)}`);
  return user;
}

async function signInStatus(user: DemoUser): Promise<number> {
  const answer = await fetch(`${env.backendUrl}/auth/v1/token?grant_type=password`, {
    method: "POST",
    headers: { apikey: env.backendClientKey, "Content-Type": "application/json" },
    body: JSON.stringify(user),
  });
  return answer.status;
}

async function openDeletion(page: Page) {
  await page.goto(`${env.pageOrigin}/mehr/einstellungen`);
  await page.getByRole("button", { name: "Konto löschen" }).click();
  const sheet = page.getByRole("dialog", { name: "Konto endgültig löschen?" });
  await sheet.waitFor();
  return sheet;
}

describe("deleting the account", { timeout: 120_000 }, () => {
  it("needs the word and the password, then deletes the account and signs out", async () => {
    const user = await throwawayMember();
    const page = await signedInPage(user);
    const sheet = await openDeletion(page);
    const submit = sheet.getByRole("button", { name: "Konto löschen" });
    await sheet.getByLabel("Zur Bestätigung LÖSCHEN eingeben").fill(" löschen ");
    expect(await submit.isDisabled()).toBe(true);
    await sheet.getByLabel("Passwort", { exact: true }).fill("falsches-Passwort");
    await submit.click();
    await sheet.getByRole("alert").filter({ hasText: "Das aktuelle Passwort ist falsch." }).waitFor();
    expect(await signInStatus(user)).toBe(200);

    await sheet.getByLabel("Passwort", { exact: true }).fill(user.password);
    await submit.click();
    await page.waitForURL(/\/login$/);
    await page.getByRole("button", { name: "Anmelden" }).waitFor();
    expect(await signInStatus(user)).toBe(400);
    expect(await page.evaluate(() => localStorage.getItem("rivo-query-cache") ?? "")).not.toContain(user.email);
    await page.close();
  });

  it("refuses the last owner with the reason and keeps them signed in", async () => {
    const owner = demoUser(env, "owner");
    const page = await signedInPage(owner);
    const sheet = await openDeletion(page);
    await sheet.getByLabel("Zur Bestätigung LÖSCHEN eingeben").fill("LÖSCHEN");
    await sheet.getByLabel("Passwort", { exact: true }).fill(owner.password);
    await sheet.getByRole("button", { name: "Konto löschen" }).click();
    await sheet
      .getByRole("alert")
      .filter({ hasText: "Du bist der letzte Inhaber deiner Organisation. Bitte zuerst einer anderen Person die Inhaber-Rolle geben." })
      .waitFor();
    expect(page.url()).toMatch(/\/mehr\/einstellungen$/);
    expect(await signInStatus(owner)).toBe(200);
    await page.close();
  });
});
