// Key-value storage that splits long values into numbered parts. The credential store holds only
// short secrets, so a long session is kept as key_0, key_1, … plus the part count under key_chunks.

export interface RawStorage {
  getRaw(key: string): Promise<string | null>;
  setRaw(key: string, value: string): Promise<void>;
  removeRaw(key: string): Promise<void>;
}

export interface AsyncStorage {
  getItem(key: string): Promise<string | null>;
  setItem(key: string, value: string): Promise<void>;
  removeItem(key: string): Promise<void>;
}

const PARTS_AT_ONCE = 8;
const countKey = (key: string) => `${key}_chunks`;
const partKey = (key: string, index: number) => `${key}_${index}`;

function parseCount(text: string | null): number | null {
  if (text === null || text === "") return null;
  const n = Number(text);
  return Number.isInteger(n) && n >= 0 ? n : null;
}

// Runs every call strictly after the one before it, whatever the outcome of that one.
function createQueue() {
  let tail: Promise<unknown> = Promise.resolve();
  return <T>(step: () => Promise<T>): Promise<T> => {
    const run = tail.then(step, step);
    tail = run.catch(() => undefined);
    return run;
  };
}

export function createChunkedStorage(raw: RawStorage, partSize: number): AsyncStorage {
  const enqueue = createQueue();

  async function readCount(key: string): Promise<number | null> {
    return parseCount(await raw.getRaw(countKey(key)));
  }

  // Each read may be a round trip to the host, so they go out together: the count with the whole
  // entry, then the parts a few at a time (a broken count of thousands asks no more than a few).
  async function getItem(key: string): Promise<string | null> {
    const [countText, whole] = await Promise.all([raw.getRaw(countKey(key)), raw.getRaw(key)]);
    if (countText === null || countText === "") return whole;
    const count = parseCount(countText);
    if (count === null) return null;
    const parts: string[] = [];
    for (let from = 0; from < count; from += PARTS_AT_ONCE) {
      const indexes = Array.from({ length: Math.min(PARTS_AT_ONCE, count - from) }, (_, i) => from + i);
      const batch = await Promise.all(indexes.map((i) => raw.getRaw(partKey(key, i))));
      for (const part of batch) {
        if (part === null) return null;
        parts.push(part);
      }
    }
    return parts.join("");
  }

  async function removeParts(key: string, from: number, to: number): Promise<void> {
    for (let i = from; i < to; i++) await raw.removeRaw(partKey(key, i));
  }

  async function setItem(key: string, value: string): Promise<void> {
    const oldCount = (await readCount(key)) ?? 0;
    if (value.length <= partSize) {
      await raw.setRaw(key, value);
      await raw.removeRaw(countKey(key));
      await removeParts(key, 0, oldCount);
      return;
    }
    const count = Math.ceil(value.length / partSize);
    try {
      for (let i = 0; i < count; i++) {
        await raw.setRaw(partKey(key, i), value.slice(i * partSize, (i + 1) * partSize));
      }
    } catch (error) {
      // New and old parts may now be mixed under the old count; drop the count so the half-written
      // value can never be read back as a session.
      await raw.removeRaw(countKey(key)).catch(() => undefined);
      throw error;
    }
    await raw.setRaw(countKey(key), String(count));
    await raw.removeRaw(key);
    await removeParts(key, count, oldCount);
  }

  async function removeItem(key: string): Promise<void> {
    const count = await readCount(key);
    if (count !== null) {
      await removeParts(key, 0, count);
      await raw.removeRaw(countKey(key));
    }
    await raw.removeRaw(key);
  }

  return {
    getItem: (key) => enqueue(() => getItem(key)),
    setItem: (key, value) => enqueue(() => setItem(key, value)),
    removeItem: (key) => enqueue(() => removeItem(key)),
  };
}
