// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { createSecureStoreAdapter, keyringRawStorage, type InvokeFn } from "./secureStore";
import { createStartReads, START_READS_LIFETIME_MS } from "./startReads";

interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

// Records the host commands and answers like the keyring plugin; `fail` names commands that reject.
function fakeHost(fail: string[] = []) {
  const calls: Call[] = [];
  const secrets = new Map<string, string>();
  const call = (async (cmd: string, args: Record<string, unknown>) => {
    calls.push({ cmd, args });
    if (fail.includes(cmd)) throw "keyring locked";
    const user = String(args.user);
    if (cmd === "plugin:keyring|get_password") return secrets.get(user) ?? null;
    if (cmd === "plugin:keyring|set_password") secrets.set(user, String(args.password));
    if (cmd === "plugin:keyring|delete_password") secrets.delete(user);
    return null;
  }) as InvokeFn;
  return { calls, secrets, call };
}

describe("secureStoreAdapter in the desktop shell", () => {
  it("keeps a long session in 1,200-character parts of the service com.belura.rivo", async () => {
    const host = fakeHost();
    const storage = createSecureStoreAdapter(true, host.call, undefined);
    const session = JSON.stringify({ access_token: "t".repeat(2000) });
    await storage.setItem("sb-backend-auth-token", session);
    expect([...host.secrets.keys()].sort()).toEqual([
      "sb-backend-auth-token_0",
      "sb-backend-auth-token_1",
      "sb-backend-auth-token_chunks",
    ]);
    expect(host.calls.every((c) => c.args.service === "com.belura.rivo")).toBe(true);
    expect(await storage.getItem("sb-backend-auth-token")).toBe(session);
  });

  it("reads a failing keyring as no value and ignores failing removals", async () => {
    const host = fakeHost(["plugin:keyring|get_password", "plugin:keyring|delete_password"]);
    const raw = keyringRawStorage(host.call);
    expect(await raw.getRaw("k")).toBeNull();
    await expect(raw.removeRaw("k")).resolves.toBeUndefined();
  });

  it("reports a failing write with the German prefix and the host's text", async () => {
    const host = fakeHost(["plugin:keyring|set_password"]);
    const storage = createSecureStoreAdapter(true, host.call, undefined);
    await expect(storage.setItem("k", "v")).rejects.toThrow(
      "Anmeldedaten konnten nicht sicher gespeichert werden: keyring locked",
    );
  });
});

describe("the keyring's answers while the page starts", () => {
  const reads = (host: ReturnType<typeof fakeHost>) => host.calls.filter((c) => c.cmd === "plugin:keyring|get_password").length;

  it("asks the host once per entry for the start's repeated reads, the missing ones included", async () => {
    const host = fakeHost();
    host.secrets.set("s_chunks", "2").set("s_0", "ab").set("s_1", "cd");
    const storage = createSecureStoreAdapter(true, host.call, undefined);
    for (let i = 0; i < 3; i++) {
      expect(await storage.getItem("s")).toBe("abcd");
      expect(await storage.getItem("none")).toBeNull();
    }
    expect(reads(host)).toBe(6); // s_chunks, s, s_0, s_1, none_chunks, none
  });

  it("reads the store again after a write or a removal, and after the start", async () => {
    let now = 0;
    const host = fakeHost();
    const raw = keyringRawStorage(host.call, createStartReads(() => now));
    host.secrets.set("k", "old");
    expect(await raw.getRaw("k")).toBe("old");
    await raw.setRaw("k", "new");
    expect(await raw.getRaw("k")).toBe("new");
    await raw.removeRaw("k");
    expect(await raw.getRaw("k")).toBeNull();
    expect(reads(host)).toBe(3);

    const later = fakeHost();
    const rawLater = keyringRawStorage(later.call, createStartReads(() => now));
    later.secrets.set("k", "first");
    expect(await rawLater.getRaw("k")).toBe("first");
    later.secrets.set("k", "changed elsewhere");
    now = START_READS_LIFETIME_MS + 1;
    expect(await rawLater.getRaw("k")).toBe("changed elsewhere");
  });

  it("keeps no failed read and no answer that a write overtook", async () => {
    const host = fakeHost(["plugin:keyring|get_password"]);
    const raw = keyringRawStorage(host.call);
    expect(await raw.getRaw("k")).toBeNull();
    expect(await raw.getRaw("k")).toBeNull();
    expect(reads(host)).toBe(2);

    const slow = fakeHost();
    slow.secrets.set("k", "old");
    const rawSlow = keyringRawStorage(slow.call);
    const pending = rawSlow.getRaw("k");
    await rawSlow.setRaw("k", "new");
    await pending;
    expect(await rawSlow.getRaw("k")).toBe("new");
  });
});

describe("secureStoreAdapter in a plain browser", () => {
  it("keeps a value of any length whole under its key", async () => {
    localStorage.clear();
    const storage = createSecureStoreAdapter(false, fakeHost().call, localStorage);
    const value = "v".repeat(5000);
    await storage.setItem("k", value);
    expect(Object.keys(localStorage)).toEqual(["k"]);
    expect(await storage.getItem("k")).toBe(value);
  });

  it("still honours a count entry found there", async () => {
    localStorage.clear();
    localStorage.setItem("k_chunks", "2");
    localStorage.setItem("k_0", "ab");
    localStorage.setItem("k_1", "cd");
    const storage = createSecureStoreAdapter(false, fakeHost().call, localStorage);
    expect(await storage.getItem("k")).toBe("abcd");
  });

  it("reads nothing and writes nothing without local storage", async () => {
    const storage = createSecureStoreAdapter(false, fakeHost().call, undefined);
    await storage.setItem("k", "v");
    expect(await storage.getItem("k")).toBeNull();
  });
});
