// Cached prospecting queries and the mutations that mark them stale; none updates the cache itself.
import { useMutation, useQuery, useQueryClient, type Query } from "@tanstack/react-query";
import {
  acceptCandidate,
  createMission,
  fetchKestoSettings,
  fetchMission,
  fetchMissions,
  fetchPendingReviews,
  fetchRecentRuns,
  pauseMission,
  rejectCandidate,
  resumeMission,
  startMission,
  updateKestoSettings,
  updateMission,
} from "./kestoApi";
import { isRunActive } from "./runs";
import type { KestoSettingsPatch, MissionForm, MissionRun } from "./types";

export const kestoKeys = {
  all: ["kesto"] as const,
  workspace: (workspaceId: string) => ["kesto", workspaceId] as const,
  missions: (workspaceId: string) => ["kesto", workspaceId, "missions"] as const,
  pendingReviews: (workspaceId: string) => ["kesto", workspaceId, "pending-reviews"] as const,
  settings: (workspaceId: string) => ["kesto", workspaceId, "settings"] as const,
  runs: (workspaceId: string) => ["kesto", workspaceId, "runs"] as const,
  mission: (missionId: string) => ["kesto", "mission", missionId] as const,
};

export const RUNS_POLL_MS = 5_000;

/** Re-read every five seconds while the latest answer holds a run that is still going. */
export function runsRefetchInterval(runs: readonly MissionRun[] | undefined): number | false {
  return (runs ?? []).some((run) => isRunActive(run.status)) ? RUNS_POLL_MS : false;
}

export function useKestoMissions(workspaceId: string | null | undefined) {
  return useQuery({
    queryKey: kestoKeys.missions(workspaceId ?? ""),
    queryFn: () => fetchMissions(workspaceId as string),
    enabled: Boolean(workspaceId),
  });
}

export function usePendingReviews(workspaceId: string | null | undefined) {
  return useQuery({
    queryKey: kestoKeys.pendingReviews(workspaceId ?? ""),
    queryFn: () => fetchPendingReviews(workspaceId as string),
    enabled: Boolean(workspaceId),
  });
}

export function useKestoSettings(workspaceId: string | null | undefined) {
  return useQuery({
    queryKey: kestoKeys.settings(workspaceId ?? ""),
    queryFn: () => fetchKestoSettings(workspaceId as string),
    enabled: Boolean(workspaceId),
  });
}

export function useRecentRuns(workspaceId: string | null | undefined) {
  return useQuery({
    queryKey: kestoKeys.runs(workspaceId ?? ""),
    queryFn: () => fetchRecentRuns(workspaceId as string),
    enabled: Boolean(workspaceId),
    refetchInterval: (query: Query<MissionRun[], Error, MissionRun[], readonly unknown[]>) =>
      runsRefetchInterval(query.state.data),
  });
}

export function useMission(missionId: string | null | undefined, enabled = true) {
  return useQuery({
    queryKey: kestoKeys.mission(missionId ?? ""),
    queryFn: () => fetchMission(missionId as string),
    enabled: Boolean(missionId) && enabled,
  });
}

function useWorkspaceMutation<V, R>(workspaceId: string, write: (value: V) => Promise<R>) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: write,
    onSuccess: () => void client.invalidateQueries({ queryKey: kestoKeys.workspace(workspaceId) }),
  });
}

export const useStartMission = (workspaceId: string) =>
  useWorkspaceMutation(workspaceId, (missionId: string) => startMission(missionId));
export const usePauseMission = (workspaceId: string) =>
  useWorkspaceMutation(workspaceId, ({ missionId, reason }: { missionId: string; reason?: string }) =>
    pauseMission(missionId, reason),
  );
export const useResumeMission = (workspaceId: string) =>
  useWorkspaceMutation(workspaceId, (missionId: string) => resumeMission(missionId));
export const useAcceptCandidate = (workspaceId: string) =>
  useWorkspaceMutation(workspaceId, (candidateId: string) => acceptCandidate(candidateId));
export const useRejectCandidate = (workspaceId: string) =>
  useWorkspaceMutation(workspaceId, ({ candidateId, reason }: { candidateId: string; reason?: string }) =>
    rejectCandidate(candidateId, reason),
  );

export function useUpdateKestoSettings(workspaceId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (patch: KestoSettingsPatch) => updateKestoSettings(workspaceId, patch),
    onSuccess: () =>
      void Promise.all([
        client.invalidateQueries({ queryKey: kestoKeys.settings(workspaceId) }),
        client.invalidateQueries({ queryKey: kestoKeys.missions(workspaceId) }),
      ]),
  });
}

export function useSaveMission(workspaceId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async ({ missionId, form }: { missionId: string | null; form: MissionForm }): Promise<string> => {
      if (missionId) {
        await updateMission(missionId, form);
        return missionId;
      }
      return createMission(workspaceId, form);
    },
    onSuccess: (id) =>
      void Promise.all([
        client.invalidateQueries({ queryKey: kestoKeys.workspace(workspaceId) }),
        client.invalidateQueries({ queryKey: kestoKeys.mission(id) }),
      ]),
  });
}
