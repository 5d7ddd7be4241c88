import { ContactListScreen } from "../../../../../crm/contacts/ContactListScreen";

export default function CrmContactsIndexRoute() {
  return <ContactListScreen />;
}
