import { LeadRouteScreen } from "../../../../../crm/lead/LeadRouteScreen";

export default function CrmLeadIdRoute() {
  return <LeadRouteScreen />;
}
