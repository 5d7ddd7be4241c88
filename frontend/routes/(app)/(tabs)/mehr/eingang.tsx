import { CaptureInboxScreen } from "../../../../capture/inbox/CaptureInboxScreen";

export default function MehrEingangRoute() {
  return <CaptureInboxScreen />;
}
