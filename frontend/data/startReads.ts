// The answers of the credential store while the page starts. The backend client reads its stored
// session several times at start and once more before each request it sends; inside the desktop
// shell each read is a round trip to the host, which itself answers them from one search of the
// store made ahead (shell/plugins/keyring/src/read_ahead.h). The page keeps those answers the same
// way, so the start costs one round trip per entry instead of one per read. They count for the
// start only: until the first write or removal, and for at most START_READS_LIFETIME_MS after the
// first read, since another program may change the store.
export const START_READS_LIFETIME_MS = 10_000;

export interface StartReads {
  /** The remembered answer (null: no entry), or undefined when the store must be asked. */
  find(key: string): string | null | undefined;
  /** Asks the store through `read` and remembers a successful answer. */
  read(key: string, read: () => Promise<string | null>): Promise<string | null>;
  /** Before a write or removal: from now on every read goes to the store. */
  end(): void;
}

export function createStartReads(now: () => number = () => Date.now()): StartReads {
  const answers = new Map<string, string | null>();
  let firstRead: number | null = null;
  let ended = false;

  const expired = () => firstRead !== null && now() - firstRead > START_READS_LIFETIME_MS;
  const end = () => {
    ended = true;
    answers.clear();
  };

  return {
    find(key) {
      if (!ended && expired()) end();
      return ended ? undefined : answers.get(key);
    },
    async read(key, read) {
      firstRead ??= now();
      const value = await read();
      // A write or removal that came meanwhile may have changed the entry.
      if (!ended && !expired()) answers.set(key, value);
      return value;
    },
    end,
  };
}
