// Candidates and missions are read again when a run that was going has ended, so its hits and the
// mission's figures show without waiting for them to go stale.
import { useEffect, useRef } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { kestoKeys } from "../kestoQueries";
import { isRunActive } from "../runs";
import type { MissionRun } from "../types";

export function useRefreshWhenRunsEnd(workspaceId: string | null, runs: readonly MissionRun[] | undefined) {
  const client = useQueryClient();
  const going = useRef<Set<string>>(new Set());
  useEffect(() => {
    const now = new Set((runs ?? []).filter((r) => r.id && isRunActive(r.status)).map((r) => r.id as string));
    const ended = [...going.current].some((id) => !now.has(id));
    going.current = now;
    if (ended && workspaceId) {
      void client.invalidateQueries({ queryKey: kestoKeys.pendingReviews(workspaceId) });
      void client.invalidateQueries({ queryKey: kestoKeys.missions(workspaceId) });
    }
  }, [client, runs, workspaceId]);
}
