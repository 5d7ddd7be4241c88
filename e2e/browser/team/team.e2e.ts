// The team screen in Chromium against the stand-in: anna invites a new address and sees the code
// once, the invited person signs up with it and joins, anna changes the new member's role, removes
// them from their workspace and deactivates them (they can no longer sign in); ben, who may only
// read the team, gets neither the invitation button nor member actions; an invitation whose date
// has passed is no longer listed as open.
import { readFileSync } from "node:fs";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { adminSql } from "../../support/privateWorkspace";
import { signedInBackend, signInAt, submitSignIn } from "../../support/signIn";

const env = e2eEnv();
let browser: BrowserSession;

beforeAll(async () => {
  browser = await openBrowser();
});
afterAll(async () => {
  await browser?.close();
});

async function freshPage(session = browser): Promise<Page> {
  const page = await session.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${env.pageOrigin}/login`);
  await page.evaluate(() => localStorage.clear());
  return page;
}

async function openTeam(page: Page) {
  await page.goto(`${env.pageOrigin}/mehr/team`);
  await page.getByRole("heading", { name: "Team" }).waitFor();
  await page.getByText(/^\d+ Mitglied(er)?$/).waitFor();
}

function mailsTo(address: string): { subject: string; body?: string; link?: string }[] {
  return readFileSync(env.backendOutbox, "utf8")
    .split("\n")
    .filter(Boolean)
    .map((line) => JSON.parse(line) as { to: string; subject: string; body?: string; link?: string })
    .filter((mail) => mail.to === address);
}

const memberRow = (page: Page, name: string) => page.locator("[data-table-row]").filter({ hasText: name });

describe("the team screen", () => {
  it("takes an invitation from creation to a member who is changed, removed and deactivated", async () => {
    const invitee = { email: `eingeladen-${Date.now()}@test.rivo`, password: "erstes-Passwort-1", name: "Jana Neumann" };
    const anna = await freshPage();
    await signInAt(anna, env.pageOrigin, demoUser(env, "twoWorkspaces"));
    await anna.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
    await openTeam(anna);

    await anna.getByRole("button", { name: "Einladen" }).click();
    const sheet = anna.getByRole("dialog", { name: "Mitarbeiter einladen" });
    await sheet.getByLabel("E-Mail").fill(invitee.email);
    await sheet.getByLabel("Name (optional)").fill(invitee.name);
    expect(await sheet.getByRole("button", { name: "Einladung senden" }).isDisabled()).toBe(true);
    await sheet.getByRole("button", { name: "Rolle: Rolle wählen" }).click();
    await anna.getByRole("dialog", { name: "Rolle wählen" }).getByRole("option", { name: "Vertrieb", exact: true }).click();
    await sheet.getByRole("checkbox", { name: /Vertrieb Nord/ }).click();
    await sheet.getByRole("button", { name: "Einladung senden" }).click();
    await sheet.getByText("Einladung erstellt").waitFor();
    const code = (await sheet.getByTestId("invitation-code").textContent()) ?? "";
    expect(code).toMatch(/^[A-Z2-9]{5}(-[A-Z2-9]{5}){3}$/);
    await sheet.getByText(`Die Einladung geht automatisch per E-Mail an ${invitee.email}.`, { exact: false }).waitFor();
    const [mail] = mailsTo(invitee.email);
    expect(mail?.subject).toBe("Einladung zu RIVO – BELURA Demo GmbH");
    expect(mail?.body).toContain(code);

    await sheet.getByRole("button", { name: "Fertig" }).click();
    await sheet.waitFor({ state: "detached" });
    await anna.getByText("Offene Einladungen").waitFor();
    await anna.getByText(invitee.email).waitFor();
    expect(await anna.content()).not.toContain(code);
    await anna.reload();
    await anna.getByText(invitee.email).waitFor();
    expect(await anna.content()).not.toContain(code);

    // The invited person signs up on the invitation screen with the code, in a browser of their own.
    const theirs = await openBrowser();
    const joining = await freshPage(theirs);
    await joining.goto(`${env.pageOrigin}/login`);
    await joining.getByRole("link", { name: "Ich habe eine Einladung" }).click();
    await joining.getByLabel("Einladungscode", { exact: true }).fill(code);
    await joining.getByRole("button", { name: "Neues Konto" }).click();
    await joining.getByLabel("E-Mail", { exact: true }).fill(invitee.email);
    await joining.getByLabel("Passwort", { exact: true }).fill(invitee.password);
    await joining.getByLabel("Passwort bestätigen", { exact: true }).fill(invitee.password);
    await joining.getByRole("button", { name: "Konto erstellen und Einladung annehmen" }).click();
    await joining.waitForURL(/\/home$/);

    await openTeam(anna);
    const row = memberRow(anna, invitee.name);
    await row.waitFor();
    // The avatar's initials are drawn, not text.
    expect(await row.textContent()).toBe(`${invitee.name}${invitee.email}VertriebVertrieb NordAktiv`);
    expect(await anna.getByText(invitee.email, { exact: true }).count()).toBe(1);

    // Role, workspace and active state, each through the member's sheet.
    await row.click();
    const actions = anna.getByRole("dialog", { name: invitee.name });
    await actions.getByRole("button", { name: "Organisationsrolle: Vertrieb" }).click();
    await anna.getByRole("dialog", { name: "Rolle wählen" }).getByRole("option", { name: "Vertriebsleitung" }).click();
    await actions.getByRole("button", { name: "Organisationsrolle: Vertriebsleitung" }).waitFor();
    await row.filter({ hasText: "Vertriebsleitung" }).waitFor();

    await actions.getByRole("group", { name: "Vertrieb Nord" }).getByRole("button", { name: "Entfernen" }).click();
    await anna.getByRole("dialog", { name: 'Aus „Vertrieb Nord" entfernen?' }).getByRole("button", { name: "Entfernen" }).click();
    await actions.getByText("Kein Workspace-Zugriff.").waitFor();
    await row.filter({ hasText: "—" }).waitFor();

    await actions.getByRole("button", { name: "Mitglied deaktivieren" }).click();
    await anna.getByRole("dialog", { name: "Mitglied deaktivieren?" }).getByRole("button", { name: "Deaktivieren" }).click();
    await actions.waitFor({ state: "detached" });
    await row.filter({ hasText: "Inaktiv" }).waitFor();

    // The deactivated account can no longer sign in, and its owner is told why.
    await joining.evaluate(() => localStorage.clear());
    await joining.goto(`${env.pageOrigin}/login`);
    await submitSignIn(joining, invitee);
    await joining.getByRole("alert").filter({ hasText: "Dieses Konto ist nicht verfügbar. Bitte wende dich an deinen Administrator." }).waitFor();
    expect(joining.url()).toMatch(/\/login$/);
    await theirs.close();
    await anna.close();
  }, 120_000);

  it("lists an invitation whose date has passed no longer as open", async () => {
    const stamp = Date.now();
    const [open, lapsed] = [`offen-${stamp}@test.rivo`, `abgelaufen-${stamp}@test.rivo`];
    const db = await signedInBackend(env, demoUser(env, "twoWorkspaces"));
    for (const email of [open, lapsed]) {
      // A refusal is an answer of 200 with {ok: false, error}.
      const created = await db.rpc("create_invitation", { _email: email, _org_role_key: "sales", _workspace_roles: [] });
      expect(created.error).toBeNull();
      expect(created.data).toMatchObject({ ok: true });
    }
    adminSql(env.backendDir, `UPDATE public.invitations SET expires_at = now() - interval '1 minute' WHERE email = '${lapsed}'`);
    const anna = await freshPage();
    await signInAt(anna, env.pageOrigin, demoUser(env, "twoWorkspaces"));
    await anna.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
    await openTeam(anna);
    await anna.getByText(open).waitFor();
    expect(await anna.getByText(lapsed).count()).toBe(0);
    await anna.close();
  });

  it("shows ben, who may read the team, neither the invitation button nor member actions", async () => {
    const ben = await freshPage();
    await signInAt(ben, env.pageOrigin, demoUser(env, "oneWorkspace"));
    await ben.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
    await openTeam(ben);
    await memberRow(ben, "Ben Bauer (du)").waitFor();
    await memberRow(ben, "Anna Albrecht").waitFor();
    expect(await ben.getByRole("button", { name: "Einladen" }).count()).toBe(0);
    expect(await ben.locator("[data-table-row][tabindex]").count()).toBe(0);
    expect(await ben.getByRole("button", { name: /zurückziehen$/ }).count()).toBe(0);
    await memberRow(ben, "Anna Albrecht").click();
    expect(await ben.getByRole("dialog").count()).toBe(0);

    await ben.setViewportSize({ width: 390, height: 844 });
    const narrowRow = ben.getByRole("button", { name: /Anna Albrecht/ });
    expect(await narrowRow.isDisabled()).toBe(true);
    await ben.close();
  });
});
