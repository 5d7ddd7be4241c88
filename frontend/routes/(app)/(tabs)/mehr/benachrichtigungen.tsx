import { NotificationsScreen } from "../../../../communication/notifications/NotificationsScreen";

export default function MehrBenachrichtigungenRoute() {
  return <NotificationsScreen />;
}
