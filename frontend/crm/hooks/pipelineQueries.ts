// The default pipeline, the per-stage overview and a lead's documents as cached reads.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { fetchLeadDocuments } from "../data/documents";
import { createDefaultSalesPipeline, fetchDefaultPipeline, fetchPipelineOverview } from "../data/pipelines";
import { crmKeys } from "../keys";

type Id = string | null | undefined;

export const PIPELINE_FRESH_MS = 60_000;
export const PIPELINE_OVERVIEW_FRESH_MS = 15_000;

/**
 * The workspace's default pipeline: data null means it has none. A failed read is the query's
 * error state, never "no pipeline", so that no second default is offered.
 */
export function useDefaultPipeline(workspaceId: Id) {
  return useQuery({
    queryKey: crmKeys.defaultPipeline(workspaceId ?? ""),
    queryFn: () => fetchDefaultPipeline(workspaceId as string),
    enabled: Boolean(workspaceId),
    staleTime: PIPELINE_FRESH_MS,
  });
}

export function usePipelineOverview(pipelineId: Id) {
  return useQuery({
    queryKey: crmKeys.pipelineOverview(pipelineId ?? ""),
    queryFn: () => fetchPipelineOverview(pipelineId as string),
    enabled: Boolean(pipelineId),
    staleTime: PIPELINE_OVERVIEW_FRESH_MS,
  });
}

/** Creates the default sales pipeline, then reads the workspace's pipeline again. */
export function useCreateDefaultSalesPipeline(workspaceId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: () => createDefaultSalesPipeline(workspaceId),
    onSuccess: () => void client.invalidateQueries({ queryKey: crmKeys.pipeline(workspaceId) }),
  });
}

/** A lead's documents, newest first; a failed read is the query's error state. */
export function useLeadDocuments(leadId: Id) {
  return useQuery({
    queryKey: crmKeys.leadDocuments(leadId ?? ""),
    queryFn: () => fetchLeadDocuments(leadId as string),
    enabled: Boolean(leadId),
  });
}
