// The briefing's cached read: fresh for a minute and never retried, so a failure shows at once.
import { useQuery } from "@tanstack/react-query";
import { fetchDailyBriefing } from "./briefingApi";
import { briefingKeys } from "./keys";

export const BRIEFING_FRESH_MS = 60_000;

export function useDailyBriefing(workspaceId: string | null | undefined) {
  return useQuery({
    queryKey: briefingKeys.workspace(workspaceId ?? ""),
    queryFn: () => fetchDailyBriefing(workspaceId as string),
    enabled: Boolean(workspaceId),
    staleTime: BRIEFING_FRESH_MS,
    retry: false,
  });
}
