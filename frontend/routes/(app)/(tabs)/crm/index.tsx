import { CrmScreen } from "../../../../crm/leads/CrmScreen";

export default function CrmIndexRoute() {
  return <CrmScreen />;
}
