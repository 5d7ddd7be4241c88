// One contact: name, position, marks and company; call and e-mail unless the person objected.
import { useState } from "react";
import { usePermission } from "../../data";
import { pushRoute } from "../../ui/app/routing";
import { Button, Card, Mail, Phone, StatusPill, textStyle } from "../../ui/kit";
import { useTextShades } from "../../ui/theme/textShades";
import { useTheme } from "../../ui/theme";
import { useContact } from "../hooks/queries";
import { DetailFailed, DetailLoading, DetailPage, DetailTitle } from "../screens/DetailParts";
import { COMPANY_ROUTE } from "../screens/routes";
import { useOpenLink } from "../screens/useOpenLink";
import type { Contact } from "../types";
import { ContactEditSheet } from "./ContactEditSheet";
import { mailtoHref, telHref } from "./contactLinks";

export function ContactDetailScreen({ contactId }: { contactId: string | undefined }) {
  const contact = useContact(contactId);
  if (contact.isPending && contactId) return <DetailLoading label="Kontakt wird geladen" />;
  if (!contact.data) {
    return (
      <DetailFailed
        description="Dieser Kontakt konnte nicht geladen werden."
        error={contact.error}
        onRetry={() => void contact.refetch()}
        missing={{ title: "Kontakt nicht gefunden", description: "Diesen Kontakt gibt es nicht, oder du hast keinen Zugriff darauf." }}
      />
    );
  }
  return <ContactDetail contact={contact.data} />;
}

function ContactDetail({ contact }: { contact: Contact }) {
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  const canWrite = usePermission("crm.write");
  const openLink = useOpenLink();
  const [editing, setEditing] = useState(false);
  const tel = telHref(contact.business_phone);
  const mailto = mailtoHref(contact.business_email);

  return (
    <DetailPage>
      <Card style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
        <DetailTitle title={contact.full_name ?? ""} onEdit={canWrite ? () => setEditing(true) : undefined} />
        {contact.job_title && <span style={{ ...textStyle(type.body), color: colors.fgMuted }}>{contact.job_title}</span>}
        {(contact.is_decision_maker || contact.do_not_contact) && (
          <div style={{ display: "flex", gap: space.sm, flexWrap: "wrap" }}>
            {contact.is_decision_maker && <StatusPill label="Entscheider" tone="accent" />}
            {contact.do_not_contact && <StatusPill label="Kein Kontakt erwünscht" tone="danger" />}
          </div>
        )}
        {contact.companies && (
          <div>
            <Button size="sm" variant="ghost" label={contact.companies.name} onPress={() => pushRoute(COMPANY_ROUTE + contact.companies!.id)} />
          </div>
        )}
      </Card>

      {contact.do_not_contact ? (
        <Card style={{ display: "flex", flexDirection: "column", gap: space.xs }}>
          <span style={{ ...textStyle(type.emphasis), color: dangerText }}>Kein Kontakt erwünscht</span>
          <span style={{ ...textStyle(type.body), color: colors.fgMuted }}>Diese Person hat widersprochen. Kontaktaktionen sind deshalb gesperrt.</span>
        </Card>
      ) : (
        (tel || mailto) && (
          <div style={{ display: "flex", gap: space.sm, flexWrap: "wrap" }}>
            {tel && <Button icon={Phone} label={`Anrufen · ${contact.business_phone!.trim()}`} onPress={() => openLink(tel)} />}
            {mailto && <Button icon={Mail} variant="secondary" label={`E-Mail · ${contact.business_email!.trim()}`} onPress={() => openLink(mailto)} />}
          </div>
        )
      )}

      {editing && <ContactEditSheet contact={contact} canDelete={canWrite} onClose={() => setEditing(false)} />}
    </DetailPage>
  );
}
