import { ConversationsScreen } from "../../../../communication/email/conversations/ConversationsScreen";

export default function MehrKommunikationRoute() {
  return <ConversationsScreen />;
}
