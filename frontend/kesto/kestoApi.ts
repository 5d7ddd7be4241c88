// Prospecting reads and writes through the backend client. Reads throw the backend's error as it
// came; a failed database function throws its message put into German.
import { backendClient, toBackendError } from "../data";
import { translateKestoError } from "./kestoErrors";
import { buildMissionConfig, buildMissionPatch } from "./missionConfig";
import type { KestoCandidate, KestoMission, KestoSettings, KestoSettingsPatch, MissionForm, MissionRun, SearchMission } from "./types";

export const RECENT_RUNS_LIMIT = 10;

export async function fetchMissions(workspaceId: string): Promise<KestoMission[]> {
  const { data, error } = await backendClient.from("kesto_active_missions").select("*").eq("workspace_id", workspaceId);
  if (error) throw toBackendError(error);
  return (data ?? []) as KestoMission[];
}

export async function fetchPendingReviews(workspaceId: string): Promise<KestoCandidate[]> {
  const { data, error } = await backendClient
    .from("kesto_pending_reviews")
    .select("*")
    .eq("workspace_id", workspaceId)
    .order("score", { ascending: false, nullsFirst: false });
  if (error) throw toBackendError(error);
  return (data ?? []) as KestoCandidate[];
}

/** The latest runs, those still waiting for a start first, so a run just asked for is always among them. */
export async function fetchRecentRuns(workspaceId: string): Promise<MissionRun[]> {
  const { data, error } = await backendClient
    .from("kesto_recent_runs")
    .select("*")
    .eq("workspace_id", workspaceId)
    .order("started_at", { ascending: false, nullsFirst: true })
    .limit(RECENT_RUNS_LIMIT);
  if (error) throw toBackendError(error);
  return (data ?? []) as MissionRun[];
}

export async function fetchKestoSettings(workspaceId: string): Promise<KestoSettings | null> {
  const { data, error } = await backendClient.from("kesto_settings").select("*").eq("workspace_id", workspaceId).maybeSingle();
  if (error) throw toBackendError(error);
  return (data ?? null) as KestoSettings | null;
}

export async function fetchMission(missionId: string): Promise<SearchMission> {
  const { data, error } = await backendClient.from("search_missions").select("*").eq("id", missionId).single();
  if (error) throw toBackendError(error);
  return data as SearchMission;
}

async function callFunction<T>(name: string, args: Record<string, unknown>): Promise<T> {
  const { data, error } = await backendClient.rpc(name, args);
  if (error) throw new Error(translateKestoError(error));
  return data as T;
}

export async function createMission(workspaceId: string, form: MissionForm): Promise<string> {
  return callFunction<string>("create_search_mission", {
    p_workspace_id: workspaceId,
    p_name: form.name.trim(),
    p_config: buildMissionConfig(form),
  });
}

export async function updateMission(missionId: string, form: MissionForm): Promise<void> {
  await callFunction("update_search_mission", { p_mission_id: missionId, p_patch: buildMissionPatch(form) });
}

export async function startMission(missionId: string): Promise<unknown> {
  return callFunction("start_search_mission", { p_mission_id: missionId, p_trigger: "MANUAL" });
}

export async function pauseMission(missionId: string, reason?: string): Promise<void> {
  await callFunction("pause_search_mission", { p_mission_id: missionId, p_reason: reason });
}

export async function resumeMission(missionId: string): Promise<void> {
  await callFunction("resume_search_mission", { p_mission_id: missionId });
}

export async function acceptCandidate(candidateId: string): Promise<void> {
  await callFunction("accept_kesto_candidate", { p_candidate_id: candidateId });
}

export async function rejectCandidate(candidateId: string, reason?: string): Promise<void> {
  await callFunction("reject_kesto_candidate", { p_candidate_id: candidateId, p_reason: reason });
}

export async function updateKestoSettings(workspaceId: string, patch: KestoSettingsPatch): Promise<unknown> {
  return callFunction("set_kesto_settings", { p_workspace_id: workspaceId, p_patch: patch });
}
