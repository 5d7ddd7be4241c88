// Screenshots of e-mail in Chromium, against a stand-in of its own with demo data: light and dark,
// desktop (1280) and narrow (390), the inbox with the mail suggestions, the conversations, one
// conversation with its summary, draft, history and reply box, and its send confirmation; the
// mailbox card of Nord's admin with its connect sheet and disconnect dialog. PNGs go to
// build/email-screenshots/ (or the folder given as argument). Not a test: it is run and its pictures
// are looked at.
// Usage (from frontend/): npx vite-node e2e/email/screenshots.ts [outDir]
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { startBackend } from "../support/backend";
import { openBrowser } from "../support/browser";
import { freePort, startPageServer } from "../support/pageServer";
import { signInAt } from "../support/signIn";

const outDir = resolve(process.argv[2] ?? resolve(__dirname, "../../../build/email-screenshots"));
mkdirSync(outDir, { recursive: true });
const sizes = { desktop: { width: 1280, height: 800 }, narrow: { width: 390, height: 844 } } as const;

const pagePort = await freePort();
const origin = `http://127.0.0.1:${pagePort}`;
const backend = await startBackend([origin], []);
const server = await startPageServer(pagePort, backend.url, backend.key);
const browser = await openBrowser();

async function shoot(page: Page, name: string) {
  await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== "running"));
  const file = join(outDir, `${name}.png`);
  await page.screenshot({ path: file });
  console.log(file);
}

try {
  for (const scheme of ["light", "dark"] as const) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const page = await browser.context.newPage();
      await page.emulateMedia({ colorScheme: scheme });
      await page.setViewportSize(viewport);
      page.setDefaultTimeout(120_000);
      page.setDefaultNavigationTimeout(120_000);
      await page.goto(`${origin}/login`);
      await page.evaluate(() => localStorage.clear());
      await signInAt(page, origin, { email: "ben@demo.rivo", password: backend.demoPassword });
      await page.waitForURL(/\/home$/);

      await page.goto(`${origin}/mehr/eingang`);
      await page.getByRole("heading", { name: "Automatisch angelegt (7 Tage)" }).waitFor();
      await shoot(page, `inbox-${tag}`);
      await page.getByRole("heading", { name: "Automatisch angelegt (7 Tage)" }).scrollIntoViewIfNeeded();
      await shoot(page, `inbox-automatic-${tag}`);

      await page.goto(`${origin}/mehr/kommunikation`);
      await page.getByRole("list", { name: "Unterhaltungen" }).waitFor();
      await shoot(page, `conversations-${tag}`);

      await page.getByRole("link", { name: "Anfrage Bandenwerbung Saison 2027" }).click();
      await page.getByRole("region", { name: "KI-Entwürfe zur Freigabe" }).waitFor();
      await page.getByRole("region", { name: "Verlauf" }).waitFor();
      await shoot(page, `conversation-${tag}`);
      await page.getByRole("region", { name: "Antworten" }).scrollIntoViewIfNeeded();
      await shoot(page, `conversation-reply-${tag}`);

      await page.getByRole("button", { name: "Prüfen & senden" }).click();
      await page.getByRole("dialog", { name: "KI-Entwurf senden?" }).waitFor();
      await shoot(page, `conversation-confirm-${tag}`);
      await page.close();

      // The workspace's mailbox card, its connect sheet and disconnect dialog, as Nord's admin.
      const admin = await browser.context.newPage();
      await admin.emulateMedia({ colorScheme: scheme });
      await admin.setViewportSize(viewport);
      admin.setDefaultTimeout(120_000);
      await admin.goto(`${origin}/login`);
      await admin.evaluate(() => localStorage.clear());
      await signInAt(admin, origin, { email: "anna@demo.rivo", password: backend.demoPassword });
      await admin.waitForURL(/\/home$/);
      await admin.goto(`${origin}/aufgaben`);
      await admin.getByRole("button", { name: /^Workspace wechseln/ }).first().click();
      await admin.getByRole("dialog", { name: "Workspace wählen" }).getByText("Vertrieb Nord", { exact: true }).click();
      await admin.getByRole("button", { name: "Workspace wechseln, aktuell: Vertrieb Nord" }).first().waitFor();
      await admin.goto(`${origin}/mehr/integrationen`);
      await admin.locator('[data-mailbox="vertrieb-nord@belura-demo.de"]').waitFor();
      await admin.locator('[data-mailbox="vertrieb-nord@belura-demo.de"]').scrollIntoViewIfNeeded();
      await shoot(admin, `mailbox-${tag}`);
      await admin.getByRole("button", { name: "Weiteres Postfach verbinden" }).click();
      const connect = admin.getByRole("dialog", { name: "Postfach verbinden" });
      await connect.getByLabel("E-Mail-Adresse", { exact: true }).fill("service@nordlicht-arena.de");
      await connect.getByText(/^Verbindet mit/).waitFor();
      await shoot(admin, `mailbox-connect-${tag}`);
      await admin.keyboard.press("Escape");
      await connect.waitFor({ state: "detached" });
      await admin.getByRole("button", { name: "vertrieb-nord@belura-demo.de trennen" }).click();
      await admin.getByRole("dialog", { name: "Postfach trennen?" }).waitFor();
      await shoot(admin, `mailbox-disconnect-${tag}`);
      await admin.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
  await backend.stop();
}
