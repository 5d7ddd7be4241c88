import { ContactDetailScreen } from "../../../../../crm/contacts/ContactDetailScreen";
import { useRouteParams } from "../../../../../ui/app/routing";

export default function CrmContactsIdRoute() {
  const { id } = useRouteParams();
  return <ContactDetailScreen key={id} contactId={id} />;
}
