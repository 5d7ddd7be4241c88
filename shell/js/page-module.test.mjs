// The page's own module (frontend/data/hostBridge.ts) over the real injected scripts, with a fake host
// behind fetch.
import { answer, createWindow, waitFor } from "./test-window.mjs";

let shell;
let env;

beforeEach(async () => {
  const calls = [];
  env = createWindow({
    fetch: (url, init) => {
      const cmd = decodeURIComponent(url.slice("ipc://localhost/".length));
      const payload = JSON.parse(init.body);
      calls.push({ cmd, payload });
      if (cmd === "plugin:event|listen") return answer("ok", "application/json", "17");
      if (cmd === "plugin:event|unlisten") return answer("ok", "application/json", "null");
      if (cmd === "plugin:updater|download_and_install") return answer("ok", "application/json", "null");
      return answer("error", "application/json", JSON.stringify(`Command ${cmd} not found`));
    },
  });
  env.calls = calls;
  globalThis.window = env.window;
  shell = await import("../../frontend/data/hostBridge.ts");
});

afterEach(() => {
  delete globalThis.window;
});

describe("page module over the injected bridge", () => {
  it("sees the host and gets plain-string rejections", async () => {
    expect(shell.isDesktopShell()).toBe(true);
    await expect(shell.invoke("nope")).rejects.toBe("Command nope not found");
  });

  it("listens, receives events from the host and unlistens", async () => {
    const seen = [];
    const stop = await shell.listen("deep-link://new-url", (e) => seen.push(e));
    const { payload } = env.calls.find((c) => c.cmd === "plugin:event|listen");
    expect(payload).toMatchObject({ event: "deep-link://new-url", target: { kind: "Any" } });

    const event = { event: "deep-link://new-url", id: 17, payload: ["belura://invite?token=t"] };
    env.window.__SHELL_INTERNALS__.runCallback(payload.handler, event);
    expect(seen).toEqual([event]);

    await stop();
    expect(env.calls.at(-1)).toEqual({ cmd: "plugin:event|unlisten", payload: { event: "deep-link://new-url", eventId: 17 } });
    env.window.__SHELL_INTERNALS__.runCallback(payload.handler, event);
    expect(seen).toHaveLength(1);
    expect(env.warnings).toHaveLength(1);
  });

  it("sends a channel as its marker and restores the host's order", async () => {
    const got = [];
    const channel = new shell.Channel((m) => got.push(m.event));
    await shell.invoke("plugin:updater|download_and_install", { onEvent: channel, rid: 1 });
    const { payload } = env.calls.at(-1);
    expect(payload.onEvent).toBe(`__CHANNEL__:${channel.id}`);

    const run = (frame) => env.window.__SHELL_INTERNALS__.runCallback(channel.id, frame);
    run({ message: { event: "Progress" }, index: 1 });
    run({ end: true, index: 3 });
    run({ message: { event: "Started" }, index: 0 });
    run({ message: { event: "Finished" }, index: 2 });
    await waitFor(() => got.length === 3);
    expect(got).toEqual(["Started", "Progress", "Finished"]);
    run({ message: { event: "late" }, index: 4 });
    expect(env.warnings).toHaveLength(1);
  });
});
