// Screenshots of quick capture in Chromium against a private stand-in: the dialog, the recorder with
// Chromium's fake microphone, the preview, the entry editor and the inbox, light and dark, wide
// (1280) and narrow (390). Run and look at them; they are not tests.
//   cd e2e && npx vite-node screenshots/capture.ts [outDir]
// PNGs go to build/screenshots/chromium/ unless a folder is given.
import { DEMO_ACCOUNTS } from "../support/demoAccounts";
import { submitSignIn } from "../support/signIn";
import { FAKE_MICROPHONE } from "../browser/capture/fakeMicrophone";
import { takeScreenshots } from "./harness";

const WIDTHS = { wide: 1280, narrow: 390 } as const;
const SCHEMES = ["light", "dark"] as const;
const TEXT = "Morgen 10 Uhr Termin bei Albers wegen PV-Anlage, danach Angebot an Hansen schicken. Idee: Wartungsverträge anbieten";

await takeScreenshots({ folder: "screenshots/chromium", resetPassword: true, captureService: true, spinnersAllowed: true }, async ({ origin, backend, openBrowser, shoot }) => {
  for (const [widthName, width] of Object.entries(WIDTHS)) {
    const session = await openBrowser({ extraArgs: FAKE_MICROPHONE });
    const page = await session.context.newPage();
    await page.setViewportSize({ width, height: width > 1000 ? 800 : 844 });
    await page.goto(`${origin}/login`);
    await submitSignIn(page, { email: DEMO_ACCOUNTS.oneWorkspace, password: backend.demoPassword });
    await page.waitForURL((url) => !url.pathname.endsWith("/login"), { timeout: 30_000 });
    for (const scheme of SCHEMES) {
      await page.emulateMedia({ colorScheme: scheme });
      await page.goto(`${origin}/aufgaben`);
      await page.getByRole("button", { name: "Alle" }).first().waitFor();
      await page.keyboard.press("Control+j");
      const dialog = page.getByRole("dialog", { name: "Was steht an?" });
      await dialog.getByRole("button", { name: "Erkennen" }).waitFor();
      await shoot(page, `capture-dialog-${widthName}-${scheme}`);
      await dialog.getByRole("button", { name: "Sprachnotiz aufnehmen" }).click();
      await dialog.getByRole("button", { name: "Fertig" }).and(page.locator(":not([disabled])")).waitFor();
      await page.waitForFunction(() => document.querySelector('[aria-label^="Aufnahme läuft, 0:02"]') !== null, undefined, { timeout: 10_000 });
      await shoot(page, `capture-recorder-${widthName}-${scheme}`);
      await dialog.getByRole("button", { name: "Fertig" }).click();
      await dialog.getByTestId("capture-attachment").waitFor();
      await dialog.getByLabel("Was steht an?").fill(TEXT);
      await shoot(page, `capture-dialog-filled-${widthName}-${scheme}`);
      await dialog.getByRole("button", { name: "Sprachnotiz entfernen" }).click();
      await dialog.getByRole("button", { name: "Erkennen" }).click();
      const preview = page.getByRole("dialog", { name: "Erkannte Einträge" });
      await preview.getByRole("heading", { name: /erkannt$/ }).waitFor();
      await shoot(page, `capture-preview-${widthName}-${scheme}`);
      await preview.getByTestId("capture-entry").first().locator("button").first().click();
      await page.getByRole("dialog", { name: "Eintrag bearbeiten" }).waitFor();
      await shoot(page, `capture-editor-${widthName}-${scheme}`);
      await page.getByRole("dialog", { name: "Eintrag bearbeiten" }).getByRole("button", { name: "Abbrechen" }).click();
      await preview.getByRole("button", { name: "Verwerfen" }).click();
      await preview.waitFor({ state: "detached" });
    }
    // Two items in the inbox: save an idea and an unclear piece once.
    await page.keyboard.press("Control+j");
    const dialog = page.getByRole("dialog", { name: "Was steht an?" });
    await dialog.getByLabel("Was steht an?").fill("Idee: Wartungsverträge für Bestandskunden anbieten. Irgendwas mit dem Dach klären");
    await dialog.getByRole("button", { name: "Erkennen" }).click();
    const preview = page.getByRole("dialog", { name: "Erkannte Einträge" });
    await preview.getByRole("button", { name: "Alle speichern" }).click();
    await preview.waitFor({ state: "detached" });
    for (const scheme of SCHEMES) {
      await page.emulateMedia({ colorScheme: scheme });
      await page.goto(`${origin}/mehr/eingang`);
      await page.getByTestId("inbox-item").first().waitFor();
      await shoot(page, `capture-inbox-${widthName}-${scheme}`);
    }
  }
});
