// Screenshots of the team and workspaces screens with their sheets in Chromium, against a stand-in
// of their own: light and dark, desktop (1280) and narrow (390). PNGs go to build/team-screenshots/
// (or the folder given as argument). Not a test: it is run and its pictures are looked at.
//   cd e2e && npx vite-node screenshots/team.ts [outDir]
import { execFileSync } from "node:child_process";
import { resolve } from "node:path";
import type { Page } from "playwright-core";
import { SCHEMES, SIZES, takeScreenshots } from "./harness";

const sizes = { desktop: SIZES.desktop, narrow: SIZES.narrow };

await takeScreenshots({ folder: "team-screenshots" }, async ({ origin, backend, signedIn, shoot }) => {
  const mailFails = (fails: boolean) =>
    execFileSync(resolve(__dirname, "../../scripts/backend"), ["psql", "-c", `UPDATE outbox.settings SET delivery_fails = ${fails}`], {
      env: { ...process.env, RIVO_BACKEND_DIR: backend.dir },
    });

  let counter = 0;
  async function invite(page: Page, tag: string) {
    await page.getByRole("button", { name: "Einladen" }).click();
    const sheet = page.getByRole("dialog", { name: "Mitarbeiter einladen" });
    await sheet.getByLabel("E-Mail").fill(`kollegin-${++counter}@beispiel.de`);
    await sheet.getByLabel("Name (optional)").fill("Jana Neumann");
    await sheet.getByRole("button", { name: /^Rolle: / }).click();
    await page.getByRole("dialog", { name: "Rolle wählen" }).getByRole("option", { name: "Vertrieb", exact: true }).click();
    await sheet.getByRole("checkbox", { name: /Vertrieb Nord/ }).click();
    await shoot(page, `invite-form-${tag}`);
    await sheet.getByRole("button", { name: "Einladung senden" }).click();
    await sheet.getByText("Einladung erstellt").waitFor();
    await sheet.getByRole("button", { name: "Nur Code kopieren" }).click();
    return sheet;
  }

  for (const scheme of SCHEMES) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const page = await signedIn("anna@demo.rivo", scheme, viewport);

      await page.goto(`${origin}/mehr/team`);
      await page.getByText(/^\d+ Mitglieder$/).waitFor();
      await shoot(page, `team-${tag}`);

      let sheet = await invite(page, tag);
      await shoot(page, `invite-result-${tag}`);
      await sheet.getByRole("button", { name: "Fertig" }).click();
      mailFails(true);
      sheet = await invite(page, `${tag}-unmailed`);
      mailFails(false);
      await shoot(page, `invite-result-unmailed-${tag}`);
      await sheet.getByRole("button", { name: "Fertig" }).click();
      await page.getByText("Offene Einladungen").waitFor();
      await shoot(page, `team-invitations-${tag}`);

      // Wide windows list members in a table, narrow ones as buttons.
      const benRow = size === "desktop" ? page.getByRole("row", { name: /Ben Bauer/ }) : page.getByRole("button", { name: /Ben Bauer/ });
      await benRow.first().click();
      await page.getByRole("dialog", { name: "Ben Bauer" }).waitFor();
      await shoot(page, `member-actions-${tag}`);
      await page.keyboard.press("Escape");

      await page.goto(`${origin}/mehr/workspaces`);
      await page.getByText("Mitglieder", { exact: false }).first().waitFor();
      await page.waitForFunction(() => !document.body.innerText.includes("Mitglieder werden geladen"));
      await shoot(page, `workspaces-${tag}`);
      await page.getByRole("button", { name: "Vertrieb Nord" }).click();
      await page.getByRole("dialog", { name: "Vertrieb Nord" }).getByText("Ben Bauer").waitFor();
      await shoot(page, `workspace-members-${tag}`);
      await page.close();
    }
  }
});
