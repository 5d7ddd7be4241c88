// Screenshots of what the accessibility work drew differently, in Chromium against a stand-in of its
// own, light and dark, 1280 and 390: the start screen (sidebar with its key caps, tiles, avatars), the
// pipeline board and the narrow lead cards, a lead with its property rows, a conversation with its AI
// label, the task table, the workspaces, and the workspace sheet with the list box's keyboard ring.
// PNGs go to build/a11y-screenshots/ (or the folder given). Not a test: it is run and looked at.
//   cd e2e && npx vite-node screenshots/a11y.ts [outDir]
import type { Page } from "playwright-core";
import { waitUntilSettled } from "../browser/a11y/axeRun";
import { signedInBackend } from "../support/signIn";
import { SCHEMES, SIZES, takeScreenshots } from "./harness";

const sizes = { desktop: SIZES.desktop, narrow: SIZES.narrow };

await takeScreenshots({ folder: "a11y-screenshots" }, async ({ origin, backend, signedIn, shoot }) => {
  const env = { backendUrl: backend.url, backendClientKey: backend.key } as Parameters<typeof signedInBackend>[0];
  const anna = await signedInBackend(env, { email: "anna@demo.rivo", password: backend.demoPassword });
  const one = async (table: string, column: string, value: string) =>
    (await anna.from(table).select("id").eq(column, value).limit(1).single<{ id: string }>()).data!.id;
  const nord = await one("workspaces", "name", "Vertrieb Nord");
  const company = await one("companies", "name", "Hansa Sportpark GmbH");
  const lead = await one("leads", "company_id", company);
  const thread = await one("email_threads", "workspace_id", nord);

  const open = async (page: Page, path: string) => {
    await page.goto(`${origin}${path}`);
    await waitUntilSettled(page);
  };

  for (const scheme of SCHEMES) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const page = await signedIn("anna@demo.rivo", scheme, viewport);
      await open(page, "/home");
      await page.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
      await page.getByRole("listbox", { name: "Workspace wählen" }).getByRole("option", { name: "Vertrieb Nord" }).click();
      await waitUntilSettled(page);
      await shoot(page, `home-${tag}`);
      await open(page, "/crm");
      await page.getByRole("button", { name: "Liste", exact: true }).click();
      await waitUntilSettled(page);
      await shoot(page, `crm-list-${tag}`);
      await page.getByRole("button", { name: "Pipeline", exact: true }).click();
      await waitUntilSettled(page);
      await shoot(page, `pipeline-${tag}`);
      await open(page, `/crm/lead/${lead}`);
      await shoot(page, `lead-${tag}`);
      await open(page, `/mehr/kommunikation-thread/${thread}`);
      await shoot(page, `conversation-${tag}`);
      await open(page, "/aufgaben");
      await shoot(page, `tasks-${tag}`);
      await open(page, "/mehr/workspaces");
      await shoot(page, `workspaces-${tag}`);
      await open(page, "/mehr");
      await shoot(page, `mehr-${tag}`);
      // The workspace sheet opened from the keyboard, its pointer moved once.
      await page.getByRole("button", { name: /, Workspace wechseln$/ }).first().focus();
      await page.keyboard.press("Enter");
      await page.getByRole("listbox", { name: "Workspace wählen" }).waitFor();
      await page.keyboard.press("ArrowDown");
      await shoot(page, `workspace-sheet-${tag}`);
      await page.close();
    }
  }
});
