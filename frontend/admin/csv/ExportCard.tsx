// The export card: the workspace's companies, contacts or leads as a CSV file.
import { Button, Card } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { EXPORT_KINDS, EXPORT_MAX_ROWS, type ExportKind } from "./exports";
import { ErrorLine, Muted } from "./screenParts";

export interface ExportCardProps {
  running: ExportKind | null;
  /** The last export was cut at the cap. */
  cappedKind: ExportKind | null;
  error: string | null;
  hasWorkspace: boolean;
  /** Without crm.read every read is empty, so there is nothing to export. */
  canRead: boolean;
  onExport: (kind: ExportKind) => void;
}

export const EXPORT_NOT_ALLOWED = "Du hast dafür keine Berechtigung.";

export function ExportCard({ running, cappedKind, error, hasWorkspace, canRead, onExport }: ExportCardProps) {
  const { space } = useTheme();
  // With no workspace chosen the buttons stand inactive above "Bitte Workspace wählen".
  const allowed = canRead || !hasWorkspace;
  return (
    <Card style={{ display: "flex", flexDirection: "column", gap: space.md }}>
      <Muted>Alle Daten dieses Arbeitsbereichs als CSV-Datei sichern – z. B. für Excel, eine Datensicherung oder einen Umzug.</Muted>
      {allowed ? (
        <div style={{ display: "flex", flexWrap: "wrap", gap: space.sm }}>
          {EXPORT_KINDS.map((kind) => (
            <Button
              key={kind}
              label={kind}
              variant="secondary"
              size="sm"
              loading={running === kind}
              disabled={running !== null || !hasWorkspace}
              onPress={() => onExport(kind)}
            />
          ))}
        </div>
      ) : (
        <Muted caption>{EXPORT_NOT_ALLOWED}</Muted>
      )}
      {!hasWorkspace && <Muted caption>Bitte Workspace wählen</Muted>}
      {cappedKind && (
        <Muted caption>
          {`Der Export „${cappedKind}“ enthält nur die ersten ${EXPORT_MAX_ROWS} Zeilen; weitere Einträge sind nicht in der Datei.`}
        </Muted>
      )}
      <ErrorLine message={error} />
    </Card>
  );
}
