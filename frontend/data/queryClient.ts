// The one query cache of the page, its persisted copy in local storage and its network state.
import { createSyncStoragePersister } from "@tanstack/query-sync-storage-persister";
import { defaultShouldDehydrateQuery, onlineManager, QueryClient, type Query } from "@tanstack/react-query";
import type { PersistedClient, Persister } from "@tanstack/react-query-persist-client";
import { connectivity } from "./connectivity";

export const QUERY_CACHE_KEY = "rivo-query-cache";
export const QUERY_PERSIST_MAX_AGE = 604_800_000;
export const QUERY_PERSIST_THROTTLE_MS = 1_000;

export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { retry: 1, staleTime: 30_000, gcTime: 86_400_000 },
      // A write runs at once, also offline: the backend client then answers with the offline error,
      // which the form shows. A write held back would spin for ever or go out after its form is gone.
      mutations: { retry: 0, networkMode: "always" },
    },
  });
}

export const queryClient = createQueryClient();

function pageStorage(): Storage | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}

/** Only read data goes into the copy; a copy written by an older page loses its mutations. */
export function withoutMutations(client: PersistedClient): PersistedClient {
  if ((client.clientState.mutations ?? []).length === 0) return client;
  return { ...client, clientState: { ...client.clientState, mutations: [] } };
}

/**
 * A restored copy shows at once but is read again by the screen that uses it: the copy is written
 * a second after the last change, so a page closed right after a write would otherwise bring back
 * data from before it as fresh, and keep it for the query's whole fresh time.
 */
export function asRestoredCopy(client: PersistedClient): PersistedClient {
  const queries = client.clientState.queries.map((query) => ({ ...query, state: { ...query.state, isInvalidated: true } }));
  return { ...client, clientState: { ...withoutMutations(client).clientState, queries } };
}

/**
 * A query whose data may carry text that must not lie on disk gives `meta.forDisk`, which returns
 * the data as they may be stored (for example without mail text); the copy holds that instead.
 */
export type ForDisk = (data: unknown) => unknown;

export function redactedForDisk(client: PersistedClient): PersistedClient {
  const redact = (query: PersistedClient["clientState"]["queries"][number]) => {
    const forDisk = query.meta?.forDisk;
    if (typeof forDisk !== "function" || query.state.data === undefined) return query;
    return { ...query, state: { ...query.state, data: (forDisk as ForDisk)(query.state.data) } };
  };
  return { ...client, clientState: { ...client.clientState, queries: client.clientState.queries.map(redact) } };
}

export function createQueryPersister(storage: Storage | undefined): Persister {
  const base = createSyncStoragePersister({ storage, key: QUERY_CACHE_KEY, throttleTime: QUERY_PERSIST_THROTTLE_MS });
  return {
    persistClient: (client) => base.persistClient(redactedForDisk(withoutMutations(client))),
    restoreClient: async () => {
      const restored = await base.restoreClient();
      return restored ? asRestoredCopy(restored) : restored;
    },
    removeClient: () => base.removeClient(),
  };
}

export const queryPersister = createQueryPersister(pageStorage());

/** The `meta` of a query that lives in memory only and never reaches the persisted copy. */
export const NOT_PERSISTED = Object.freeze({ persist: false });

export function shouldPersistQuery(query: Query): boolean {
  return query.meta?.persist !== false && defaultShouldDehydrateQuery(query);
}

// Queries wait while the page reports offline and run when it is back; cached data stays visible.
onlineManager.setEventListener((setOnline) => {
  setOnline(connectivity.getIsOnline());
  return connectivity.subscribe(setOnline);
});
