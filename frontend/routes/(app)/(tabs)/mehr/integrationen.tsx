import { IntegrationsScreen } from "../../../../admin";

export default function MehrIntegrationenRoute() {
  return <IntegrationsScreen />;
}
