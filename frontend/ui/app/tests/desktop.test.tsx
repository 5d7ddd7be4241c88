import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

const shell = vi.hoisted(() => ({
  inShell: true,
  invoke: vi.fn(),
  listen: vi.fn(),
}));
vi.mock("../../../data/hostBridge", () => ({
  isDesktopShell: () => shell.inShell,
  invoke: shell.invoke,
  listen: shell.listen,
  Channel: class {
    toJSON() {
      return "__CHANNEL__:1";
    }
  },
}));
const navigation = vi.hoisted(() => ({ replaceRoute: vi.fn() }));
vi.mock("../routing", () => ({ replaceRoute: navigation.replaceRoute }));

import { DesktopUpdateChecker } from "../desktop/DesktopUpdateChecker";
import { useDesktopDeepLinks } from "../desktop/deepLinks";

// Lets the answers of the mocked host, already settled, reach the components (one task turn; no wait).
const flush = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

beforeEach(() => {
  shell.inShell = true;
  shell.invoke.mockReset();
  shell.listen.mockReset();
  navigation.replaceRoute.mockReset();
});
afterEach(cleanup);

function Router() {
  useDesktopDeepLinks();
  return null;
}

describe("deep-link router", () => {
  it("routes the start link and every later event, in order", async () => {
    let handler: ((event: { payload: unknown }) => void) | undefined;
    shell.invoke.mockResolvedValue(["belura://invite?token=A"]);
    shell.listen.mockImplementation(async (_event: string, h: typeof handler) => {
      handler = h;
      return async () => {};
    });
    render(<Router />);
    await flush();
    expect(shell.invoke).toHaveBeenCalledWith("plugin:deep-link|get_current");
    handler?.({ payload: ["belura://reset-password?code=C", "belura://invite?token=B"] });
    handler?.({ payload: [] });
    expect(navigation.replaceRoute.mock.calls).toEqual([
      ["/(auth)/invite", { token: "A" }],
      ["/(auth)/reset-password", { code: "C" }],
    ]);
  });

  it("removes a subscription the host confirms after unmount, and drops a late start link", async () => {
    let confirm: ((stop: () => Promise<void>) => void) | undefined;
    let answerStart: ((urls: unknown) => void) | undefined;
    const stop = vi.fn(async () => {});
    shell.invoke.mockReturnValue(new Promise((resolve) => (answerStart = resolve)));
    shell.listen.mockReturnValue(new Promise((resolve) => (confirm = resolve)));
    const view = render(<Router />);
    view.unmount();
    answerStart?.(["belura://invite?token=A"]);
    confirm?.(stop);
    await flush();
    expect(stop).toHaveBeenCalledTimes(1);
    expect(navigation.replaceRoute).not.toHaveBeenCalled();
  });

  it("does nothing outside the desktop host", async () => {
    shell.inShell = false;
    render(<Router />);
    await flush();
    expect(shell.invoke).not.toHaveBeenCalled();
    expect(shell.listen).not.toHaveBeenCalled();
  });
});

describe("update prompt", () => {
  // The prompt is a chunk of its own: loaded once ahead, so the first test does not spend its wait
  // on the chunk's first compile, which takes seconds on a busy machine.
  beforeAll(async () => {
    await import("../desktop/UpdatePrompt");
  });
  const record = { rid: 7, currentVersion: "1.0.0", version: "1.2.0", date: null, body: null, rawJson: {} };

  it("offers a newer version; a failed installation makes the button usable again", async () => {
    let failInstall: ((error: Error) => void) | undefined;
    shell.invoke.mockImplementation((cmd: string) => {
      if (cmd === "plugin:updater|check") return Promise.resolve(record);
      return new Promise((_resolve, reject) => (failInstall = reject));
    });
    render(<DesktopUpdateChecker />);
    await screen.findByText("Update verfügbar: Version 1.2.0");
    fireEvent.click(screen.getByRole("button", { name: "Jetzt installieren" }));
    expect(screen.getByRole("button", { name: "Installiere…" })).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Installiere…" }));
    expect(shell.invoke.mock.calls.filter(([cmd]) => cmd === "plugin:updater|download_and_install")).toHaveLength(1);
    expect(shell.invoke).toHaveBeenCalledWith("plugin:updater|download_and_install", expect.objectContaining({ rid: 7 }));
    await act(async () => failInstall?.(new Error("nope")));
    expect(screen.getByRole("button", { name: "Jetzt installieren" })).toBeInTheDocument();
  });

  it("\"Später\" hides the dialog for the rest of the run", async () => {
    shell.invoke.mockResolvedValue(record);
    render(<DesktopUpdateChecker />);
    fireEvent.click(await screen.findByRole("button", { name: "Später" }));
    expect(screen.queryByText(/Update verfügbar/)).toBeNull();
    expect(shell.invoke).toHaveBeenCalledTimes(1);
  });

  it.each([["no newer version", null], ["a failed check", "reject"]])("%s shows nothing", async (_name, outcome) => {
    shell.invoke.mockImplementation(() => (outcome === "reject" ? Promise.reject(new Error("offline")) : Promise.resolve(outcome)));
    render(<DesktopUpdateChecker />);
    await flush();
    expect(screen.queryByText(/Update verfügbar/)).toBeNull();
  });

  it("does not check outside the desktop host", async () => {
    shell.inShell = false;
    render(<DesktopUpdateChecker />);
    await flush();
    expect(shell.invoke).not.toHaveBeenCalled();
  });
});
