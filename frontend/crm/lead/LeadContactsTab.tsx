// "Kontakte": the people of the lead's company.
import { pushRoute } from "../../ui/app/routing";
import { RecordPath } from "../../ui/app/routing/appPaths";
import { Card, EmptyState, ListItem, Spinner, StatusPill } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { useCompanyContacts } from "../crmQueries";

export function LeadContactsTab({ companyId }: { companyId: string | null }) {
  const { colors, space } = useTheme();
  const contacts = useCompanyContacts(companyId);
  if (companyId && contacts.isPending) {
    return (
      <div style={{ display: "flex", justifyContent: "center", paddingTop: 24 }}>
        <Spinner color={colors.accent} label="Kontakte werden geladen" />
      </div>
    );
  }
  const rows = contacts.data ?? [];
  if (rows.length === 0) {
    return <EmptyState title="Keine Kontakte" description="Für dieses Unternehmen sind noch keine Kontakte hinterlegt." />;
  }
  return (
    <div style={{ padding: space.lg }}>
      <Card style={{ padding: 0, overflow: "hidden" }}>
        {rows.map((contact) => (
          <ListItem
            key={contact.id}
            title={contact.full_name ?? "Unbekannt"}
            subtitle={contact.job_title ?? undefined}
            trailing={contact.is_decision_maker ? <StatusPill label="Entscheider" tone="accent" /> : undefined}
            onPress={() => pushRoute(RecordPath.contact(contact.id))}
          />
        ))}
      </Card>
    </div>
  );
}
