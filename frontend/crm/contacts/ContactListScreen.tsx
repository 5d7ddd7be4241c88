// "Kontakte": the workspace's contacts by name, with search.
import { pushRoute } from "../../ui/app/routing";
import { RecordPath } from "../../ui/app/routing/appPaths";
import { ListItem, StatusPill, font, type TableColumn } from "../../ui/kit";
import { useContacts } from "../crmQueries";
import { RecordListScreen } from "../screens/RecordListScreen";
import type { ContactListRow } from "../types";

const DASH = "\u2014";

function ContactPills({ contact }: { contact: Pick<ContactListRow, "is_decision_maker" | "do_not_contact"> }) {
  if (!contact.is_decision_maker && !contact.do_not_contact) return null;
  return (
    <span style={{ display: "inline-flex", gap: 4, flexWrap: "wrap" }}>
      {contact.is_decision_maker && <StatusPill label="Entscheider" tone="accent" />}
      {contact.do_not_contact && <StatusPill label="Kein Kontakt" tone="danger" />}
    </span>
  );
}

/** A cell's text, kept clear of the next column when it fills its own. */
const spaced = (text: string) => <span style={{ display: "block", paddingRight: 12 }}>{text}</span>;

const columns: TableColumn<ContactListRow>[] = [
  { key: "name", header: "Name", flex: 2, render: (c) => <span style={font("500", 14)}>{c.full_name || DASH}</span> },
  { key: "company", header: "Unternehmen", flex: 1, render: (c) => spaced(c.companies?.name || DASH) },
  { key: "position", header: "Position", flex: 1, render: (c) => spaced(c.job_title || DASH) },
  { key: "status", header: "Status", flex: 1, render: (c) => <ContactPills contact={c} /> },
];

/** Job title and company name joined, only those present. */
export function contactSubtitle(row: Pick<ContactListRow, "job_title" | "companies">): string | undefined {
  return [row.job_title, row.companies?.name].filter(Boolean).join(" · ") || undefined;
}

const open = (row: { id: string }) => pushRoute(RecordPath.contact(row.id));

export function ContactListScreen() {
  return (
    <RecordListScreen<ContactListRow>
      texts={{
        searchPlaceholder: "Name",
        loadError: "Kontakte konnten nicht geladen werden.",
        emptyTitle: "Keine Kontakte",
        emptyDescription: "Für diese Suche gibt es keine Treffer.",
        noWorkspace: "Kontakte zeigen immer genau einen Arbeitsbereich.",
      }}
      useRows={useContacts}
      columns={columns}
      keyFor={(c) => c.id}
      onOpen={open}
      renderNarrowRow={(c) => (
        <ListItem title={c.full_name} subtitle={contactSubtitle(c)} trailing={<ContactPills contact={c} />} onPress={() => open(c)} />
      )}
    />
  );
}
