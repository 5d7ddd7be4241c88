// A raw key-value store that records every call, for the chunked-storage tests.
import type { RawStorage } from "../chunkedStorage";

export interface RecordingRawStorage extends RawStorage {
  entries: Map<string, string>;
  log: string[];
  failSetOn: ((key: string) => boolean) | null;
}

export function createRecordingRawStorage(initial: Record<string, string> = {}): RecordingRawStorage {
  const store: RecordingRawStorage = {
    entries: new Map(Object.entries(initial)),
    log: [],
    failSetOn: null,
    async getRaw(key) {
      store.log.push(`get ${key}`);
      return store.entries.get(key) ?? null;
    },
    async setRaw(key, value) {
      store.log.push(`set ${key}`);
      if (store.failSetOn?.(key)) throw new Error(`write of ${key} failed`);
      store.entries.set(key, value);
    },
    async removeRaw(key) {
      store.log.push(`remove ${key}`);
      store.entries.delete(key);
    },
  };
  return store;
}
