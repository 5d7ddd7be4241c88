// Screenshots of the company and contact screens with their sheets in Chromium, against a stand-in
// of their own: light and dark, desktop (1280) and narrow (390). PNGs go to
// build/crm-companies-screenshots/ (or the folder given as argument); the create sheets and the
// duplicates sheet in both sizes. Not a test: it is run and its pictures are looked at.
//   cd e2e && npx vite-node screenshots/crm-companies.ts [outDir]
import { execFileSync } from "node:child_process";
import { resolve } from "node:path";
import type { Page } from "playwright-core";
import { SCHEMES, SIZES, takeScreenshots } from "./harness";

const sizes = { desktop: SIZES.desktop, narrow: SIZES.narrow };
const HANSA = "40000000-0000-4000-8000-000000000001";

/** The list's first rows are on screen. */
async function listShown(page: Page) {
  await page.waitForFunction(
    () => !document.querySelector("[data-testid=list-loading]") && document.querySelector("[data-table-row], [data-testid=record-rows]"),
  );
}

await takeScreenshots({ folder: "crm-companies-screenshots" }, async ({ origin, backend, signedIn, shoot }) => {
  const objectedContact = execFileSync(
    resolve(__dirname, "../../scripts/backend"),
    ["psql", "-Atc", "SELECT id FROM public.contacts WHERE do_not_contact AND business_phone IS NOT NULL AND deleted_at IS NULL ORDER BY id LIMIT 1"],
    { env: { ...process.env, RIVO_BACKEND_DIR: backend.dir }, encoding: "utf8" },
  ).trim();
  for (const scheme of SCHEMES) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const page = await signedIn("ben@demo.rivo", scheme, viewport);

      await page.goto(`${origin}/crm/companies`);
      await listShown(page);
      await shoot(page, `companies-${tag}`);
      await page.goto(`${origin}/crm/companies/${HANSA}`);
      await page.getByText(/^Leads \(\d+\)$/).waitFor();
      await page.getByText(/^Kontakte \(\d+\)$/).waitFor();
      await shoot(page, `company-${tag}`);
      await page.getByRole("button", { name: "Bearbeiten" }).click();
      await shoot(page, `company-edit-${tag}`);
      await page.getByRole("button", { name: "Unternehmen löschen" }).click();
      await shoot(page, `company-delete-${tag}`);
      await page.getByRole("dialog", { name: "Unternehmen löschen?" }).getByRole("button", { name: "Löschen" }).click();
      await page.getByText(/aktive oder pausierte Leads/).waitFor();
      await shoot(page, `company-delete-refused-${tag}`);
      await page.keyboard.press("Escape");

      await page.goto(`${origin}/crm/contacts`);
      await listShown(page);
      await shoot(page, `contacts-${tag}`);
      await page.getByRole("textbox", { name: "Suche" }).fill("Torben");
      await page.getByText("Torben Hansen").first().click();
      await page.getByRole("button", { name: /^Anrufen/ }).waitFor();
      await shoot(page, `contact-${tag}`);
      await page.getByRole("button", { name: "Bearbeiten" }).click();
      await page.getByRole("dialog", { name: "Kontakt bearbeiten" }).getByLabel("E-Mail").fill("torben@hansa");
      await shoot(page, `contact-edit-${tag}`);
      await page.keyboard.press("Escape");

      await page.goto(`${origin}/crm/contacts/${objectedContact}`);
      await page.getByText("Kontaktaktionen sind deshalb gesperrt.", { exact: false }).waitFor();
      await shoot(page, `contact-objected-${tag}`);

      // Narrow windows create through the floating button, which the CRM screen carries.
      if (size !== "desktop") {
        await page.goto(`${origin}/crm`);
        await page.getByRole("button", { name: "Neu anlegen" }).first().waitFor();
      }
      await page.getByRole("button", { name: "Neu anlegen" }).first().click();
      await page.getByRole("dialog", { name: "Neu anlegen" }).getByText("Firma", { exact: true }).click();
      const form = page.getByRole("dialog", { name: "Unternehmen anlegen" });
      await form.getByLabel("Name").fill("Nordlicht Arena");
      await form.getByLabel("Ort (optional)").fill("Flensburg");
      await shoot(page, `company-create-${tag}`);
      await form.getByRole("button", { name: "Weiter" }).click();
      await page.getByRole("dialog", { name: "Möglicherweise schon vorhanden" }).waitFor();
      await shoot(page, `company-duplicates-${tag}`);
      // Back to the form, back to the menu's list, menu closed.
      for (const sheet of ["Möglicherweise schon vorhanden", "Unternehmen anlegen", "Neu anlegen"]) {
        await page.keyboard.press("Escape");
        await page.getByRole("dialog", { name: sheet }).waitFor({ state: "detached" });
      }

      await page.getByRole("button", { name: "Neu anlegen" }).first().click();
      await page.getByRole("dialog", { name: "Neu anlegen" }).getByText("Kontakt", { exact: true }).click();
      const contactForm = page.getByRole("dialog", { name: "Kontakt anlegen" });
      await contactForm.getByLabel("Name").fill("Jana Jensen");
      await contactForm.getByRole("button", { name: "Entscheider?" }).click();
      await shoot(page, `contact-create-${tag}`);
      await page.close();
    }
  }
});
