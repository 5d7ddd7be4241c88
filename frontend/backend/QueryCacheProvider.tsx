// Provides the query cache together with its persisted copy; the root layout mounts it outermost.
import { PersistQueryClientProvider } from "@tanstack/react-query-persist-client";
import type { ReactNode } from "react";
import { dropUnresumableMutations, QUERY_PERSIST_MAX_AGE, queryClient, queryPersister, shouldPersistQuery } from "./queryClient";

export function QueryCacheProvider({ children }: { children: ReactNode }) {
  return (
    <PersistQueryClientProvider
      client={queryClient}
      persistOptions={{
        persister: queryPersister,
        maxAge: QUERY_PERSIST_MAX_AGE,
        buster: "",
        dehydrateOptions: { shouldDehydrateQuery: shouldPersistQuery },
      }}
      onSuccess={() => {
        dropUnresumableMutations(queryClient);
        // Not awaited: restoring would otherwise last as long as the slowest (or offline) mutation.
        void queryClient.resumePausedMutations();
      }}
    >
      {children}
    </PersistQueryClientProvider>
  );
}
