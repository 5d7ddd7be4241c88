// Ideas and unclear items kept on this device: one JSON list under one local storage key for every
// workspace and every account that signs in here. Each item names its owner, and reads show only
// the signed-in user's items of one workspace.
export const LOCAL_INBOX_KEY = "rivo-quickcapture-local-inbox";

export interface LocalInboxItem {
  id: string;
  workspaceId: string;
  /** The account that saved the item. */
  userId: string;
  kind: "idea" | "unclear";
  rawText: string;
  title: string;
  createdAt: string;
}

/** The part of local storage the inbox uses; tests pass their own. */
export interface InboxStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

function pageStorage(): InboxStorage {
  return globalThis.localStorage;
}

function isItem(value: unknown): value is LocalInboxItem {
  if (typeof value !== "object" || value === null) return false;
  const v = value as Record<string, unknown>;
  return (
    typeof v.id === "string" &&
    typeof v.workspaceId === "string" &&
    typeof v.rawText === "string" &&
    typeof v.createdAt === "string" &&
    (v.kind === "idea" || v.kind === "unclear")
  );
}

/** The whole stored list; an absent, broken or non-list value reads as empty. */
function readAll(storage: InboxStorage): unknown[] {
  let text: string | null;
  try {
    text = storage.getItem(LOCAL_INBOX_KEY);
  } catch {
    return [];
  }
  if (!text) return [];
  try {
    const parsed = JSON.parse(text) as unknown;
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

// A refused write (storage full or disabled) fails the operation.
function writeAll(storage: InboxStorage, items: readonly unknown[]): void {
  storage.setItem(LOCAL_INBOX_KEY, JSON.stringify(items));
}

/** The user's items of the workspace, newest first. */
export async function loadLocalInbox(workspaceId: string, userId: string, storage: InboxStorage = pageStorage()): Promise<LocalInboxItem[]> {
  return readAll(storage)
    .filter(isItem)
    .filter((item) => item.workspaceId === workspaceId && item.userId === userId)
    .sort((a, b) => (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0));
}

export async function appendLocalInboxItems(items: readonly LocalInboxItem[], storage: InboxStorage = pageStorage()): Promise<void> {
  if (items.length === 0) return;
  writeAll(storage, [...readAll(storage), ...items]);
}

/** Removes every item of that id that belongs to the user; another account's items stay. */
export async function removeLocalInboxItem(id: string, userId: string, storage: InboxStorage = pageStorage()): Promise<void> {
  const all = readAll(storage);
  const kept = all.filter((item) => !(isItem(item) && item.id === id && item.userId === userId));
  if (kept.length !== all.length) writeAll(storage, kept);
}
