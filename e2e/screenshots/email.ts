// Screenshots of e-mail in Chromium, against a stand-in of its own with demo data: light and dark,
// desktop (1280) and narrow (390), the inbox with the mail suggestions, the conversations, one
// conversation with its summary, draft, history and reply box, and its send confirmation; the
// mailbox card of Nord's admin with its connect sheet and disconnect dialog. PNGs go to
// build/email-screenshots/ (or the folder given as argument). Not a test: it is run and its pictures
// are looked at.
//   cd e2e && npx vite-node screenshots/email.ts [outDir]
import { SCHEMES, SIZES, takeScreenshots } from "./harness";

const sizes = { desktop: SIZES.desktop, narrow: SIZES.narrow };

await takeScreenshots({ folder: "email-screenshots" }, async ({ origin, signedIn, shoot }) => {
  for (const scheme of SCHEMES) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const page = await signedIn("ben@demo.rivo", scheme, viewport);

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
      const admin = await signedIn("anna@demo.rivo", scheme, viewport);
      await admin.goto(`${origin}/aufgaben`);
      await admin.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
      await admin.getByRole("dialog", { name: "Workspace wählen" }).getByText("Vertrieb Nord", { exact: true }).click();
      await admin.getByRole("button", { name: "Vertrieb Nord, Workspace wechseln" }).first().waitFor();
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
});
