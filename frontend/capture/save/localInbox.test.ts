import { describe, expect, it } from "vitest";
import { LOCAL_INBOX_KEY, appendLocalInboxItems, loadLocalInbox, removeLocalInboxItem, type InboxStorage, type LocalInboxItem } from "./localInbox";

function memoryStorage(initial?: string): InboxStorage & { value: string | null; refuse: boolean } {
  const store = {
    value: initial ?? null,
    refuse: false,
    getItem: (key: string) => (key === LOCAL_INBOX_KEY ? store.value : null),
    setItem: (key: string, value: string) => {
      if (store.refuse) throw new Error("QuotaExceededError");
      if (key === LOCAL_INBOX_KEY) store.value = value;
    },
  };
  return store;
}

const item = (id: string, fields: Partial<LocalInboxItem> = {}): LocalInboxItem => ({
  id,
  workspaceId: "ws-1",
  userId: "u1",
  kind: "idea",
  rawText: `Text ${id}`,
  title: `Titel ${id}`,
  createdAt: "2026-03-02T09:00:00.000Z",
  ...fields,
});

describe("local inbox", () => {
  it.each([
    ["absent", undefined],
    ["empty", ""],
    ["broken JSON", "{nicht json"],
    ["not a list", '{"id":"x"}'],
  ])("reads an %s value as empty, and the next append writes a valid list", async (_name, stored) => {
    const storage = memoryStorage(stored);
    expect(await loadLocalInbox("ws-1", "u1", storage)).toEqual([]);
    await appendLocalInboxItems([item("a")], storage);
    expect(JSON.parse(storage.value ?? "")).toEqual([item("a")]);
  });

  it("shows only the user's items of the workspace, newest first", async () => {
    const storage = memoryStorage();
    await appendLocalInboxItems(
      [
        item("old", { createdAt: "2026-03-01T08:00:00.000Z" }),
        item("other-ws", { workspaceId: "ws-2" }),
        item("other-user", { userId: "u2" }),
        item("new", { createdAt: "2026-03-03T08:00:00.000Z", kind: "unclear" }),
      ],
      storage,
    );
    await appendLocalInboxItems([item("mid", { createdAt: "2026-03-02T08:00:00.000Z" })], storage);
    expect((await loadLocalInbox("ws-1", "u1", storage)).map((i) => i.id)).toEqual(["new", "mid", "old"]);
    expect((await loadLocalInbox("ws-1", "u2", storage)).map((i) => i.id)).toEqual(["other-user"]);
  });

  it("skips malformed rows and appends after what is stored", async () => {
    const storage = memoryStorage(JSON.stringify([item("a"), { id: 3 }, null]));
    await appendLocalInboxItems([item("b")], storage);
    expect((await loadLocalInbox("ws-1", "u1", storage)).map((i) => i.id)).toEqual(["a", "b"]);
    await appendLocalInboxItems([], storage);
    expect(JSON.parse(storage.value ?? "")).toHaveLength(4);
  });

  it("removes every item of the id that is the user's, and only those", async () => {
    const storage = memoryStorage(JSON.stringify([item("a"), item("a", { createdAt: "2026-03-04T00:00:00.000Z" }), item("a", { userId: "u2" }), item("b")]));
    await removeLocalInboxItem("a", "u1", storage);
    expect((await loadLocalInbox("ws-1", "u1", storage)).map((i) => i.id)).toEqual(["b"]);
    expect((await loadLocalInbox("ws-1", "u2", storage)).map((i) => i.id)).toEqual(["a"]);
  });

  it("fails when the storage refuses the write", async () => {
    const storage = memoryStorage();
    storage.refuse = true;
    await expect(appendLocalInboxItems([item("a")], storage)).rejects.toThrow("QuotaExceededError");
  });
});
