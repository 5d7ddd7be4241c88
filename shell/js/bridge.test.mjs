import { createWindow, scriptText, waitFor } from "./test-window.mjs";

describe("flag and metadata", () => {
  it("marks the page as running in the host, with the labels main, and keeps the flag fixed", () => {
    const { window } = createWindow();
    expect(window.isDesktopShell).toBe(true);
    expect(window.__SHELL_INTERNALS__.metadata).toEqual({
      currentWindow: { label: "main" },
      currentWebview: { windowLabel: "main", label: "main" },
    });
    window.eval("window.isDesktopShell = false");
    expect(window.isDesktopShell).toBe(true);
  });
});

describe("callback registry", () => {
  it("runs callbacks by id, drops one-shot ones after use, and warns about unknown ids", () => {
    const { window, warnings } = createWindow();
    const internals = window.__SHELL_INTERNALS__;
    const seen = [];
    const many = internals.transformCallback((d) => seen.push(["many", d]));
    const once = internals.transformCallback((d) => seen.push(["once", d]), true);
    expect(many).not.toBe(once);
    expect(Number.isInteger(many) && many >= 0 && many <= 0xffffffff).toBe(true);

    internals.runCallback(many, 1);
    internals.runCallback(many, 2);
    internals.runCallback(once, 3);
    internals.runCallback(once, 4);
    internals.unregisterCallback(many);
    internals.runCallback(many, 5);

    expect(seen).toEqual([["many", 1], ["many", 2], ["once", 3]]);
    expect(warnings).toHaveLength(2);
    expect(warnings[0]).toContain(`Couldn't find callback id ${once}`);
  });

  it.each([
    ["/home/a b/x.png", undefined, "asset://localhost/%2Fhome%2Fa%20b%2Fx.png"],
    ["/tmp/y", "stream", "stream://localhost/%2Ftmp%2Fy"],
  ])("convertFileSrc(%s, %s)", (path, protocol, expected) => {
    const { window } = createWindow();
    expect(window.__SHELL_INTERNALS__.convertFileSrc(path, protocol)).toBe(expected);
  });
});

describe("invoke", () => {
  it("queues calls until the transport exists and sends them in order at a 50 ms poll", async () => {
    const { window } = createWindow({ files: ["01-flag.js", "02-bridge.js"] });
    const internals = window.__SHELL_INTERNALS__;
    internals.invoke("first", { n: 1 });
    internals.invoke("second");
    internals.invoke("third", null);

    const sent = [];
    await new Promise((r) => setTimeout(r, 70));
    internals.postMessage = (message) => sent.push(message);
    internals.invoke("fourth");
    expect(sent).toEqual([]);
    await waitFor(() => sent.length === 4);
    expect(sent.map((m) => [m.cmd, m.payload])).toEqual([
      ["first", { n: 1 }],
      ["second", {}],
      ["third", null],
      ["fourth", {}],
    ]);

    internals.invoke("fifth");
    expect(sent.at(-1).cmd).toBe("fifth");
  });

  it("settles through the message's callbacks, each removing the other", async () => {
    const { window, warnings } = createWindow({ files: ["01-flag.js", "02-bridge.js"] });
    const internals = window.__SHELL_INTERNALS__;
    const sent = [];
    internals.postMessage = (message) => sent.push(message);

    const ok = internals.invoke("a", { x: 1 }, { headers: { H: "v" } });
    const bad = internals.invoke("b");
    const [okMsg, badMsg] = sent;
    expect(okMsg.options).toEqual({ headers: { H: "v" } });
    internals.runCallback(okMsg.callback, { result: 42 });
    internals.runCallback(badMsg.error, "Command b not found");
    await expect(ok).resolves.toEqual({ result: 42 });
    await expect(bad).rejects.toBe("Command b not found");

    internals.runCallback(okMsg.error, "late");
    internals.runCallback(badMsg.callback, "late");
    expect(warnings).toHaveLength(2);
  });
});

describe("event registry", () => {
  it("drops the listener's callback on unregisterListener", () => {
    const { window } = createWindow();
    const internals = window.__SHELL_INTERNALS__;
    const seen = [];
    const handler = internals.transformCallback((e) => seen.push(e.payload));
    window.__SHELL_EVENT_INTERNALS__.registerListener("tick", 3, handler);
    internals.runCallback(handler, { event: "tick", id: 3, payload: 1 });
    window.__SHELL_EVENT_INTERNALS__.unregisterListener("tick", 4);
    internals.runCallback(handler, { event: "tick", id: 3, payload: 2 });
    window.__SHELL_EVENT_INTERNALS__.unregisterListener("tick", 3);
    internals.runCallback(handler, { event: "tick", id: 3, payload: 3 });
    expect(seen).toEqual([1, 2]);
  });
});

describe("script files", () => {
  it("carry the key placeholder only in the transport", () => {
    // The host substitutes the key; a second copy elsewhere would leak the placeholder.
    expect(scriptText("03-transport.js")).not.toContain("__SHELL_INVOKE_KEY_VALUE__");
  });
});
