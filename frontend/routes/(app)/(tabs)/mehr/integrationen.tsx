import { IntegrationsScreen } from "../../../../admin/integrations/IntegrationsScreen";

export default function MehrIntegrationenRoute() {
  return <IntegrationsScreen />;
}
