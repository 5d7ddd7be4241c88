// The workspace's default pipeline with its stages, the overview figures per stage, and the
// creation of a default sales pipeline.
import { backendClient } from "../data/client";
import type { Pipeline, PipelineOverviewRow, PipelineStage } from "./types";
import { ASCENDING, callCrmFunction, rowOf, rowsOf } from "./crmRequest";

/**
 * The workspace's active default pipeline with its stages in `position` order, or null when it
 * has none. More than one matching pipeline fails the read, like any other read error.
 */
export async function fetchDefaultPipeline(workspaceId: string): Promise<Pipeline | null> {
  const pipeline = rowOf<Pipeline | null>(
    await backendClient
      .from("pipelines")
      .select("*, pipeline_stages(*)")
      .eq("workspace_id", workspaceId)
      .eq("is_default", true)
      .eq("is_active", true)
      .maybeSingle(),
  );
  if (!pipeline) return null;
  const stages: PipelineStage[] = [...(pipeline.pipeline_stages ?? [])].sort((a, b) => a.position - b.position);
  return { ...pipeline, pipeline_stages: stages };
}

/** One row per stage of the pipeline, in `position` order. */
export async function fetchPipelineOverview(pipelineId: string): Promise<PipelineOverviewRow[]> {
  return rowsOf(
    await backendClient.from("pipeline_overview").select("*").eq("pipeline_id", pipelineId).order("position", ASCENDING),
  );
}

/** The callers ignore the result; afterwards they refresh the workspace's pipeline queries. */
export function createDefaultSalesPipeline(workspaceId: string): Promise<unknown> {
  return callCrmFunction("create_default_sales_pipeline", { p_workspace_id: workspaceId });
}
