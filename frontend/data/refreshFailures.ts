// Screens keep what they show when a refresh fails: this tells the window that refreshing failed and
// why, lets it try again, and reads again by itself once the server answers after it was gone.
import { useQueryClient, type Query, type QueryClient } from "@tanstack/react-query";
import { useCallback, useRef, useSyncExternalStore } from "react";
import { serverReach } from "./client";
import { queryClient } from "./queryClient";
import { isFailedRefresh, readFailureReason } from "./readFailure";
import { CONNECTION_ERROR_MESSAGE } from "./noAnswer";

export interface RefreshFailure {
  /** Why: the connection text when the server did not answer, else the refusal's text. */
  reason: string;
  /** Whether one of the failed reads is being read again right now. */
  retrying: boolean;
}

/** The failed refreshes among the cache's queries, as one notice; null when there is none. */
export function refreshFailureOf(queries: readonly Query[]): RefreshFailure | null {
  const failed = queries.filter(isFailedRefresh);
  if (failed.length === 0) return null;
  const reasons = failed.map((query) => readFailureReason(query.state.error));
  // No answer explains every other failure of the moment too.
  const reason = reasons.includes(CONNECTION_ERROR_MESSAGE) ? CONNECTION_ERROR_MESSAGE : reasons[0]!;
  return { reason, retrying: failed.some((query) => query.state.fetchStatus === "fetching") };
}

/** Reads again every query on screen whose last read failed, with data or without. */
export function retryFailedReads(client: QueryClient = queryClient): Promise<void> {
  return client.refetchQueries({ type: "active", predicate: (query) => query.state.status === "error" });
}

export function useRefreshFailure(): RefreshFailure | null {
  const client = useQueryClient();
  const last = useRef<{ key: string; value: RefreshFailure | null }>({ key: "", value: null });
  const subscribe = useCallback((onChange: () => void) => client.getQueryCache().subscribe(onChange), [client]);
  const snapshot = useCallback(() => {
    const value = refreshFailureOf(client.getQueryCache().getAll());
    const key = value ? `${value.reason}\n${String(value.retrying)}` : "";
    if (key !== last.current.key) last.current = { key, value };
    return last.current.value;
  }, [client]);
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}

// Back after an outage: what failed meanwhile is read again without a tap.
serverReach.onBack(() => void retryFailedReads());
