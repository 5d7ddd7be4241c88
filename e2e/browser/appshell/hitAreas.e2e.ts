// Enlarged hit areas take real clicks just outside a control's drawn edge (the sidebar's rows, the
// detail panel's close button); the collapsed sidebar names its rows and keeps the badge.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { e2eEnv } from "../../support/env";

const env = e2eEnv();
let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  browser = await openBrowser();
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${env.pageOrigin}/e2e/browser/appshell/navigationHarness.html`);
  await page.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
});

afterAll(async () => {
  await browser?.close();
});

async function edges(name: string | RegExp) {
  const box = await page.getByRole("button", { name, exact: true }).boundingBox();
  if (!box) throw new Error(`${name} is not shown`);
  return { left: box.x, right: box.x + box.width, top: box.y, bottom: box.y + box.height, midX: box.x + box.width / 2, midY: box.y + box.height / 2 };
}

describe("hit areas", () => {
  it.each([
    { row: "Neu anlegen", side: "above", offset: -1 },
    { row: "Schnellerfassung", side: "below", offset: 1 },
  ])("a sidebar row takes a click 1 px $side its edge", async ({ row, side, offset }) => {
    const before = await page.getByTestId("log").textContent();
    // The expanded row's name goes on with its key cap ("Neu anlegen, N").
    const e = await edges(new RegExp(`^${row}, `));
    await page.mouse.click(e.midX, side === "above" ? e.top + offset : e.bottom + offset);
    await expect.poll(() => page.getByTestId("log").textContent()).toBe(before ? `${before},${row}` : row);
  });

  it.each([
    { side: "left", point: (e: Awaited<ReturnType<typeof edges>>) => [e.left - 6, e.midY] },
    { side: "below", point: (e: Awaited<ReturnType<typeof edges>>) => [e.midX, e.bottom + 6] },
  ])("the panel's close button takes a click 6 px $side its edge", async ({ point }) => {
    await page.getByRole("button", { name: "Panel öffnen" }).click();
    const panel = page.getByRole("complementary", { name: "Detailansicht" });
    await panel.waitFor();
    const [x, y] = point(await edges("Panel schließen"));
    await page.mouse.click(x!, y!);
    await panel.waitFor({ state: "detached" });
  });
});

describe("the collapsed sidebar", () => {
  it("names each row as a tooltip and keeps the badge on its icon", async () => {
    await page.getByRole("button", { name: "Seitenleiste einklappen" }).click();
    await page.getByRole("button", { name: "Seitenleiste ausklappen" }).waitFor();
    const rows = [
      { role: "button", name: "Suchen", title: "Suchen", text: "" },
      { role: "link", name: "Start", title: "Start", text: "" },
      { role: "link", name: "Mehr, 3 ungelesen", title: "Mehr", text: "3" },
    ] as const;
    for (const { role, name, title, text } of rows) {
      const row = page.getByRole(role, { name, exact: true });
      expect(await row.getAttribute("title")).toBe(title);
      expect((await row.innerText()).trim()).toBe(text);
    }
    const badge = await page.getByTestId("sidebar-badge").boundingBox();
    const row = await page.getByRole("link", { name: "Mehr, 3 ungelesen" }).boundingBox();
    expect(badge!.x + badge!.width).toBeLessThanOrEqual(row!.x + row!.width);
    await page.getByRole("button", { name: "Seitenleiste ausklappen" }).click();
  });
});
