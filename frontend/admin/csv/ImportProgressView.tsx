// "running" and "done": the import under way, then what it created, skipped and could not take.
import { Button, Card, textStyle } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";
import type { ImportResult } from "./runImport";
import { Body, Muted, ProgressBar } from "./screenParts";

export const SHOWN_ERRORS = 10;

export function ImportRunningView({ done, total, cancelling, onCancel }: { done: number; total: number; cancelling: boolean; onCancel: () => void }) {
  const { space } = useTheme();
  return (
    <Card style={{ display: "flex", flexDirection: "column", gap: space.md }}>
      <Body strong>{`Importiere … ${done} von ${total}`}</Body>
      <ProgressBar done={done} total={total} label="Fortschritt des Imports" />
      <Muted>Bitte das Fenster geöffnet lassen, bis der Import fertig ist.</Muted>
      <div>
        <Button
          label={cancelling ? "Wird nach der aktuellen Zeile beendet …" : "Import abbrechen"}
          variant="ghost"
          size="sm"
          disabled={cancelling}
          onPress={onCancel}
        />
      </div>
    </Card>
  );
}

export interface ImportDoneViewProps {
  result: ImportResult;
  createLeads: boolean;
  downloadingErrors: boolean;
  onDownloadErrors: () => void;
  onOpenCrm: () => void;
  onAnotherFile: () => void;
}

export function ImportDoneView({ result, createLeads, downloadingErrors, onDownloadErrors, onOpenCrm, onAnotherFile }: ImportDoneViewProps) {
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  const { errors } = result;
  return (
    <Card style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <h2 style={{ ...textStyle(type.emphasis), color: colors.fg, margin: 0 }}>{result.cancelled ? "Import abgebrochen" : "Import abgeschlossen"}</h2>
      {result.cancelled && <Muted>{`${result.processed} von ${result.total} Zeilen verarbeitet, die übrigen nicht.`}</Muted>}
      <Body>{`${result.companiesCreated} Unternehmen neu angelegt`}</Body>
      {result.companiesExisting > 0 && <Muted>{`${result.companiesExisting} Unternehmen waren schon vorhanden`}</Muted>}
      <Body>{`${result.contactsCreated} Ansprechpartner angelegt`}</Body>
      {result.contactsSkipped > 0 && <Muted>{`${result.contactsSkipped} Ansprechpartner übersprungen (E-Mail schon vorhanden)`}</Muted>}
      {createLeads && <Body>{`${result.leadsCreated} Leads angelegt`}</Body>}
      {errors.length > 0 && (
        <div style={{ display: "flex", flexDirection: "column", gap: space.xs, marginTop: space.xs }}>
          <p style={{ ...textStyle(type.body), color: dangerText, margin: 0 }}>{`${errors.length} Zeilen konnten nicht übernommen werden:`}</p>
          {errors.slice(0, SHOWN_ERRORS).map((error, index) => (
            <Muted caption key={`${error.row}-${index}`}>{`Zeile ${error.row} (${error.company}): ${error.message}`}</Muted>
          ))}
          {errors.length > SHOWN_ERRORS && <Muted caption>{`… und ${errors.length - SHOWN_ERRORS} weitere`}</Muted>}
          <div>
            <Button label="Fehlerliste als CSV sichern" variant="secondary" size="sm" loading={downloadingErrors} onPress={onDownloadErrors} />
          </div>
        </div>
      )}
      <div style={{ display: "flex", flexWrap: "wrap", gap: space.sm, marginTop: space.sm }}>
        <Button label="Zum CRM" onPress={onOpenCrm} />
        <Button label="Weitere Datei" variant="ghost" onPress={onAnotherFile} />
      </div>
    </Card>
  );
}
