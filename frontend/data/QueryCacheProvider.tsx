// Provides the query cache together with its persisted copy; the root layout mounts it outermost.
// The persister keeps no mutation (queryPersister), so a write never outlives the page that started it.
import { PersistQueryClientProvider } from "@tanstack/react-query-persist-client";
import type { ReactNode } from "react";
import { markStart } from "./startMarks";
import { QUERY_PERSIST_MAX_AGE, queryClient, queryPersister, shouldPersistQuery } from "./queryClient";

export function QueryCacheProvider({ children }: { children: ReactNode }) {
  return (
    <PersistQueryClientProvider
      client={queryClient}
      onSuccess={() => markStart("cache-restored")}
      persistOptions={{
        persister: queryPersister,
        maxAge: QUERY_PERSIST_MAX_AGE,
        buster: "",
        dehydrateOptions: { shouldDehydrateQuery: shouldPersistQuery },
      }}
    >
      {children}
    </PersistQueryClientProvider>
  );
}
