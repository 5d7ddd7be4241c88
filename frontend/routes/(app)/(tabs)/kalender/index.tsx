import { CalendarScreen } from "../../../../planning/calendar/CalendarScreen";

export default function KalenderIndexRoute() {
  return <CalendarScreen />;
}
