// Where the backend client keeps the session: the OS credential store through the host's keyring
// commands inside the desktop shell, the page's local storage in a plain browser.
import { invoke, isDesktopShell } from "./hostBridge";
import { createChunkedStorage, type AsyncStorage, type RawStorage } from "./chunkedStorage";
import { measureStart, startClock } from "./startMarks";
import { createStartReads, type StartReads } from "./startReads";

export const KEYRING_SERVICE = "com.belura.rivo";
export const KEYRING_PART_SIZE = 1200;
export const SAVE_FAILED_PREFIX = "Anmeldedaten konnten nicht sicher gespeichert werden: ";

export type InvokeFn = <T>(cmd: string, args: Record<string, unknown>) => Promise<T>;

function failureText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

export function keyringRawStorage(call: InvokeFn, reads: StartReads = createStartReads()): RawStorage {
  const ask = async (key: string): Promise<string | null> => {
    const start = startClock();
    const value = await call<string | null | undefined>("plugin:keyring|get_password", {
      service: KEYRING_SERVICE,
      user: key,
    });
    measureStart("keyring-get", start);
    return typeof value === "string" ? value : null;
  };
  return {
    async getRaw(key) {
      const known = reads.find(key);
      if (known !== undefined) return known;
      try {
        return await reads.read(key, () => ask(key));
      } catch {
        // Not remembered: the next read asks again.
        return null;
      }
    },
    async setRaw(key, value) {
      reads.end();
      try {
        await call("plugin:keyring|set_password", { service: KEYRING_SERVICE, user: key, password: value });
      } catch (error) {
        throw new Error(SAVE_FAILED_PREFIX + failureText(error));
      }
    },
    async removeRaw(key) {
      reads.end();
      try {
        await call("plugin:keyring|delete_password", { service: KEYRING_SERVICE, user: key });
      } catch {
        // Left-over entries are harmless: a missing count makes them unreachable.
      }
    },
  };
}

export function localRawStorage(storage: Storage | undefined): RawStorage {
  return {
    getRaw: async (key) => (storage ? storage.getItem(key) : null),
    setRaw: async (key, value) => storage?.setItem(key, value),
    removeRaw: async (key) => storage?.removeItem(key),
  };
}

function browserStorage(): Storage | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}

export function createSecureStoreAdapter(inShell: boolean, call: InvokeFn, storage: Storage | undefined): AsyncStorage {
  return inShell
    ? createChunkedStorage(keyringRawStorage(call), KEYRING_PART_SIZE)
    : createChunkedStorage(localRawStorage(storage), Number.MAX_SAFE_INTEGER);
}

export const secureStoreAdapter: AsyncStorage = createSecureStoreAdapter(
  isDesktopShell(),
  (cmd, args) => invoke(cmd, args),
  browserStorage(),
);
