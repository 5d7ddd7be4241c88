// Reads and writes of the organization's connections. Reads pass the backend's error on; a failed
// disconnect throws its message in German (the offline text, else the general fallback).
import { backendClient, createErrorTranslator, toBackendError } from "../../data";
import type { IntegrationConnection } from "./types";

export const translateIntegrationError = createErrorTranslator({});

export async function fetchConnections(organizationId: string): Promise<IntegrationConnection[]> {
  const { data, error } = await backendClient
    .from("integration_connections")
    .select("*")
    .eq("organization_id", organizationId)
    .is("deleted_at", null)
    .order("connected_at", { ascending: false });
  if (error) throw toBackendError(error);
  return (data ?? []) as IntegrationConnection[];
}

export async function disconnectIntegration(connectionId: string): Promise<void> {
  const { error } = await backendClient.rpc("disconnect_integration", { p_connection_id: connectionId });
  if (error) throw new Error(translateIntegrationError(error));
}
