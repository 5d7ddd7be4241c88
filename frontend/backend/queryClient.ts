// The one query cache of the page, its persisted copy in local storage and its network state.
import { createSyncStoragePersister } from "@tanstack/query-sync-storage-persister";
import { defaultShouldDehydrateQuery, onlineManager, QueryClient, type Query } from "@tanstack/react-query";
import type { Persister } from "@tanstack/react-query-persist-client";
import { connectivity } from "./connectivity";

export const QUERY_CACHE_KEY = "rivo-query-cache";
export const QUERY_PERSIST_MAX_AGE = 604_800_000;
export const QUERY_PERSIST_THROTTLE_MS = 1_000;

export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { retry: 1, staleTime: 30_000, gcTime: 86_400_000 },
      mutations: { retry: 0 },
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

export function createQueryPersister(storage: Storage | undefined): Persister {
  return createSyncStoragePersister({ storage, key: QUERY_CACHE_KEY, throttleTime: QUERY_PERSIST_THROTTLE_MS });
}

export const queryPersister = createQueryPersister(pageStorage());

/** The `meta` of a query that lives in memory only and never reaches the persisted copy. */
export const NOT_PERSISTED = Object.freeze({ persist: false });

export function shouldPersistQuery(query: Query): boolean {
  return query.meta?.persist !== false && defaultShouldDehydrateQuery(query);
}

// Queries and mutations wait while the page reports offline and run when it is back.
onlineManager.setEventListener((setOnline) => {
  setOnline(connectivity.getIsOnline());
  return connectivity.subscribe(setOnline);
});

// A mutation restored from the persisted copy can only resume when its work is registered for its
// key; the rest could never run and would wait forever.
export function dropUnresumableMutations(client: QueryClient): void {
  const cache = client.getMutationCache();
  for (const mutation of cache.getAll()) {
    const options = mutation.options;
    if (mutation.state.isPaused && !options.mutationFn) cache.remove(mutation);
  }
}
