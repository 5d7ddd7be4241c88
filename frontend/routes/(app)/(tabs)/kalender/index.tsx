import "../../../../planning/calendar/registerCreateFlow";
import { CalendarScreen } from "../../../../planning/calendar/CalendarScreen";

export default function KalenderIndexRoute() {
  return <CalendarScreen />;
}
