import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { NOT_PERSISTED } from "../../data";
import { disconnectIntegration, fetchConnections } from "./integrationsApi";

export const integrationKeys = {
  connections: (organizationId: string | null | undefined) => ["integrations", organizationId ?? null] as const,
};

export function useIntegrationConnections(organizationId: string | null | undefined) {
  return useQuery({
    queryKey: integrationKeys.connections(organizationId),
    queryFn: () => fetchConnections(organizationId as string),
    enabled: Boolean(organizationId),
    // Outside accounts' addresses stay in memory only.
    meta: NOT_PERSISTED,
  });
}

export function useDisconnectIntegration(organizationId: string | null | undefined) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: disconnectIntegration,
    onSuccess: () => void client.invalidateQueries({ queryKey: integrationKeys.connections(organizationId) }),
  });
}
