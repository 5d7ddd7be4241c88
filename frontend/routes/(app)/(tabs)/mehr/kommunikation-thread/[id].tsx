import { ConversationThreadScreen } from "../../../../../communication/email/conversations/ConversationThreadScreen";
import { useRouteParams } from "../../../../../ui/app/routing";

export default function MehrKommunikationThreadIdRoute() {
  const { id } = useRouteParams();
  return <ConversationThreadScreen threadId={id} />;
}
