// The lead's own route: the detail for the route's id, closed by the stack's back navigation.
import { useRouteParams } from "../../ui/app/routing";
import { LeadDetailScreen } from "./LeadDetailScreen";

export function LeadRouteScreen() {
  const { id } = useRouteParams();
  if (!id) return null;
  return <LeadDetailScreen key={id} id={id} />;
}
