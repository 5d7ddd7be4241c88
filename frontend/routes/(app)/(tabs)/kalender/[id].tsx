import { EventDetailScreen } from "../../../../planning/calendar/EventDetailScreen";
import { useRouteParams } from "../../../../ui/app/routing";

export default function KalenderIdRoute() {
  const { id } = useRouteParams();
  return <EventDetailScreen eventId={id} />;
}
