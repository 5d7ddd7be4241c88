// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Channel, invoke, isDesktopShell, listen, type ShellInternals } from "./hostBridge";

// A stand-in for the injected bridge: records calls and lets the test answer them.
function installFakeBridge() {
  const callbacks = new Map<number, (data: unknown) => void>();
  let nextId = 1;
  const calls: { cmd: string; args: unknown }[] = [];
  const answers = new Map<string, unknown>();
  const bridge: ShellInternals = {
    transformCallback(cb) {
      const id = nextId++;
      callbacks.set(id, cb);
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
    runCallback(id, data) {
      callbacks.get(id)?.(data);
    },
    convertFileSrc: (path) => path,
    invoke(cmd, args) {
      calls.push({ cmd, args });
      if (answers.has(cmd)) return Promise.resolve(answers.get(cmd));
      return Promise.reject(`Command ${cmd} not found`);
    },
    metadata: { currentWindow: { label: "main" }, currentWebview: { windowLabel: "main", label: "main" } },
  };
  const listeners = new Map<string, number>();
  window.isDesktopShell = true;
  window.__SHELL_INTERNALS__ = bridge;
  window.__SHELL_EVENT_INTERNALS__ = {
    registerListener: (event, eventId, handlerId) => listeners.set(`${event}/${eventId}`, handlerId),
    unregisterListener: (event, eventId) => {
      const handlerId = listeners.get(`${event}/${eventId}`);
      if (handlerId !== undefined) bridge.unregisterCallback(handlerId);
      listeners.delete(`${event}/${eventId}`);
    },
  };
  return { bridge, callbacks, calls, answers, listeners };
}

afterEach(() => {
  delete window.isDesktopShell;
  delete window.__SHELL_INTERNALS__;
  delete window.__SHELL_EVENT_INTERNALS__;
});

describe("isDesktopShell", () => {
  it("is false in a plain browser and true only for the host's flag", () => {
    expect(isDesktopShell()).toBe(false);
    (window as { isDesktopShell?: unknown }).isDesktopShell = "yes";
    expect(isDesktopShell()).toBe(false);
    window.isDesktopShell = true;
    expect(isDesktopShell()).toBe(true);
  });
});

describe("invoke", () => {
  it("passes {} when no arguments are given and rejects with the host's plain string", async () => {
    const fake = installFakeBridge();
    await expect(invoke("nope")).rejects.toBe("Command nope not found");
    expect(fake.calls).toEqual([{ cmd: "nope", args: {} }]);
  });

  it("fails clearly outside the host", () => {
    expect(() => invoke("save_download")).toThrow("Desktop host bridge is not available");
  });
});

describe("listen", () => {
  let fake: ReturnType<typeof installFakeBridge>;
  beforeEach(() => {
    fake = installFakeBridge();
    fake.answers.set("plugin:event|listen", 7);
    fake.answers.set("plugin:event|unlisten", null);
  });

  it("registers a handler, receives events and unlistens", async () => {
    const seen: unknown[] = [];
    const stop = await listen<string[]>("deep-link://new-url", (e) => seen.push(e.payload));
    const listenCall = fake.calls[0];
    expect(listenCall?.cmd).toBe("plugin:event|listen");
    const args = listenCall?.args as { event: string; target: unknown; handler: number };
    expect(args.event).toBe("deep-link://new-url");
    expect(args.target).toEqual({ kind: "Any" });
    fake.bridge.runCallback(args.handler, { event: "deep-link://new-url", id: 7, payload: ["belura://x"] });
    expect(seen).toEqual([["belura://x"]]);

    await stop();
    expect(fake.calls[1]).toEqual({ cmd: "plugin:event|unlisten", args: { event: "deep-link://new-url", eventId: 7 } });
    expect(fake.callbacks.has(args.handler)).toBe(false);
  });

  it("drops the handler when the host refuses the listen", async () => {
    fake.answers.delete("plugin:event|listen");
    await expect(listen("x", () => {})).rejects.toBe("Command plugin:event|listen not found");
    expect(fake.callbacks.size).toBe(0);
  });
});

describe("Channel", () => {
  it("serialises as the channel marker and delivers in index order", () => {
    const fake = installFakeBridge();
    const got: number[] = [];
    const channel = new Channel<number>((m) => got.push(m));
    expect(JSON.stringify({ onEvent: channel })).toBe(`{"onEvent":"__CHANNEL__:${channel.id}"}`);

    const frames = [
      { message: 20, index: 2 },
      { message: 0, index: 0 },
      { end: true, index: 3 },
      { message: 10, index: 1 },
    ];
    for (const frame of frames) fake.bridge.runCallback(channel.id, frame);
    expect(got).toEqual([0, 10, 20]);
    expect(fake.callbacks.has(channel.id)).toBe(false);
  });

  it("lets onmessage be set after construction", () => {
    const fake = installFakeBridge();
    const channel = new Channel<string>();
    const handler = vi.fn();
    channel.onmessage = handler;
    fake.bridge.runCallback(channel.id, { message: "a", index: 0 });
    expect(handler).toHaveBeenCalledWith("a");
  });
});
