export { IntegrationsScreen } from "./IntegrationsScreen";
export { fetchConnections, disconnectIntegration, translateIntegrationError } from "./integrationsApi";
export { integrationKeys, useDisconnectIntegration, useIntegrationConnections } from "./integrationQueries";
export * from "./integrationLabels";
export type { IntegrationConnection } from "./types";
