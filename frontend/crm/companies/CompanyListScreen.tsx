// "Unternehmen": the workspace's companies by name, with search.
import { pushRoute } from "../../ui/app/routing";
import { RecordPath } from "../../ui/app/routing/appPaths";
import { ListItem, font, type TableColumn } from "../../ui/kit";
import { useCompanies } from "../crmQueries";
import { RecordListScreen } from "../screens/RecordListScreen";
import type { CompanyListRow } from "../types";
import { companyTypeLabel } from "../vocabulary/labels";

const DASH = "\u2014";

const columns: TableColumn<CompanyListRow>[] = [
  { key: "name", header: "Name", flex: 2, render: (c) => <span style={font("500", 14)}>{c.name}</span> },
  { key: "city", header: "Ort", flex: 1, render: (c) => c.city || DASH },
  { key: "league", header: "Liga", flex: 1, render: (c) => c.league || DASH },
  { key: "type", header: "Typ", flex: 1, render: (c) => companyTypeLabel(c.company_type) || DASH },
];

/** City and league joined, only those present; undefined when both are missing. */
export function companySubtitle(row: Pick<CompanyListRow, "city" | "league">): string | undefined {
  return [row.city, row.league].filter(Boolean).join(" · ") || undefined;
}

const open = (row: { id: string }) => pushRoute(RecordPath.company(row.id));

export function CompanyListScreen() {
  return (
    <RecordListScreen<CompanyListRow>
      texts={{
        searchPlaceholder: "Firmenname",
        loadError: "Unternehmen konnten nicht geladen werden.",
        emptyTitle: "Keine Unternehmen",
        emptyDescription: "Für diese Suche gibt es keine Treffer.",
        noWorkspace: "Unternehmen zeigen immer genau einen Arbeitsbereich.",
      }}
      useRows={useCompanies}
      columns={columns}
      keyFor={(c) => c.id}
      onOpen={open}
      renderNarrowRow={(c) => <ListItem title={c.name} subtitle={companySubtitle(c)} onPress={() => open(c)} />}
    />
  );
}
