import { createWindow, scriptText } from "./test-window.mjs";

async function setup() {
  const { window } = createWindow({ files: [] });
  const reports = [];
  window.webkit.messageHandlers.rivoPageBackground = { postMessage: (colour) => reports.push(colour) };
  window.eval(scriptText("page-background.js"));
  await new Promise((resolve) => setTimeout(resolve, 20));
  return { window, reports };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("page background script", () => {
  it("reports the body's background at load and each time the page changes it, once per colour", async () => {
    const { window, reports } = await setup();
    const initial = reports.length;
    expect(initial).toBe(1); // the load, whatever the engine's default colour
    window.document.body.style.backgroundColor = "#0F0F10";
    await flush();
    window.document.documentElement.style.colorScheme = "dark";
    await flush();
    window.document.body.style.backgroundColor = "#FFFFFF";
    await flush();
    expect(reports.slice(initial)).toEqual(["rgb(15, 15, 16)", "rgb(255, 255, 255)"]);
  });

  it("ignores what happens below the body", async () => {
    const { window, reports } = await setup();
    const child = window.document.createElement("div");
    window.document.body.appendChild(child);
    child.style.backgroundColor = "#0F0F10";
    await flush();
    expect(reports).toHaveLength(1);
  });

  it("does nothing without the host's handler", () => {
    const { window } = createWindow({ files: [] });
    expect(() => window.eval(scriptText("page-background.js"))).not.toThrow();
  });
});
