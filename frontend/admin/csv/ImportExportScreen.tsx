// "Import & Export": a customer list from a CSV file into the active workspace, and the workspace's
// companies, contacts and leads saved as CSV files.
import { useQueryClient } from "@tanstack/react-query";
import { useMemo, useRef, useState } from "react";
import { useActiveWorkspace, usePermission } from "../../data";
import { useAuthSession } from "../../data/session";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { goBackOr, pushRoute } from "../../ui/app/routing";
import { AppPath } from "../../ui/app/routing/appPaths";
import { Button, Card, EmptyState, Info, Upload, useToast } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { usePagePadding } from "../../ui/theme/breakpoint";
import { readFileBytes } from "./decodeCsvBytes";
import { EXPORT_FAILED, ExportError, exportToast, runExport, saveImportErrors } from "./exportActions";
import { ExportCard } from "./ExportCard";
import type { ExportKind } from "./exports";
import { guessMapping, type ImportMapping } from "./importFields";
import { readImportFile, UNREADABLE_FILE, type ImportFile } from "./importFile";
import { createImportApi } from "./importApi";
import { ImportDoneView, ImportRunningView } from "./ImportProgressView";
import { MappingView } from "./MappingView";
import { toRecords } from "./records";
import { runImport, type ImportResult } from "./runImport";
import { Body, ErrorLine, Muted, Section } from "./screenParts";

const CONTENT_MAX_WIDTH = 820;
export const CSV_FILE_TYPES = ["text/csv", "text/comma-separated-values", "text/plain", "application/csv", "application/vnd.ms-excel"];

type Phase = "pick" | "map" | "running" | "done";

interface PickedFile extends ImportFile {
  name: string;
}

export function ImportExportScreen() {
  const { space } = useTheme();
  const padding = usePagePadding();
  const toast = useToast();
  const queryClient = useQueryClient();
  const { session } = useAuthSession();
  const { activeWorkspace } = useActiveWorkspace(session?.user.id);
  const canWrite = usePermission("crm.write");
  const canRead = usePermission("crm.read");
  const input = useRef<HTMLInputElement>(null);
  const cancel = useRef<AbortController | null>(null);

  const [phase, setPhase] = useState<Phase>("pick");
  const [file, setFile] = useState<PickedFile | null>(null);
  const [mapping, setMapping] = useState<ImportMapping>({});
  const [createLeads, setCreateLeads] = useState(true);
  const [importError, setImportError] = useState<string | null>(null);
  const [exporting, setExporting] = useState<ExportKind | null>(null);
  const [exportError, setExportError] = useState<string | null>(null);
  const [cappedKind, setCappedKind] = useState<ExportKind | null>(null);
  const [progress, setProgress] = useState({ done: 0, total: 0 });
  const [cancelling, setCancelling] = useState(false);
  const [result, setResult] = useState<ImportResult | null>(null);
  const [savingErrors, setSavingErrors] = useState(false);

  const records = useMemo(() => (file ? toRecords(file.rows, mapping, file.rowNumbers) : []), [file, mapping]);

  const pickFile = async (picked: File | undefined) => {
    if (!picked) return;
    try {
      const read = readImportFile(await readFileBytes(picked));
      if (!read.ok) {
        setImportError(read.message);
        return;
      }
      setFile({ ...read.file, name: picked.name });
      setMapping(guessMapping(read.file.headers));
      setResult(null);
      setPhase("map");
    } catch {
      setImportError(UNREADABLE_FILE);
    }
  };

  const backToPick = () => {
    setFile(null);
    setMapping({});
    setResult(null);
    setPhase("pick");
  };

  const startImport = async () => {
    if (!activeWorkspace || records.length === 0) return;
    const controller = new AbortController();
    cancel.current = controller;
    setCancelling(false);
    setProgress({ done: 0, total: records.length });
    setPhase("running");
    const outcome = await runImport(records, createImportApi(activeWorkspace.id, session?.user.id), { createLeads, signal: controller.signal }, (done, total) =>
      setProgress({ done, total }),
    );
    await Promise.all([
      queryClient.invalidateQueries({ queryKey: ["crm"] }),
      queryClient.invalidateQueries({ queryKey: ["briefing"] }),
    ]);
    cancel.current = null;
    setResult(outcome);
    setPhase("done");
  };

  const startExport = async (kind: ExportKind) => {
    if (!activeWorkspace || !canRead || exporting) return;
    setExportError(null);
    setExporting(kind);
    try {
      const saved = await runExport(kind, activeWorkspace, queryClient);
      setCappedKind(saved.capped ? kind : null);
      toast.show(exportToast(saved), "success");
    } catch (error) {
      setExportError(error instanceof ExportError ? error.message : EXPORT_FAILED);
    } finally {
      setExporting(null);
    }
  };

  const downloadErrors = async () => {
    if (!result || !activeWorkspace) return;
    setSavingErrors(true);
    try {
      toast.show(`Fehlerliste gesichert: ${await saveImportErrors(result.errors, activeWorkspace.name)}`, "success");
    } catch {
      toast.show("Die Fehlerliste konnte nicht gesichert werden. Bitte erneut versuchen.", "danger");
    } finally {
      setSavingErrors(false);
    }
  };

  let importPart = null;
  if (!canWrite) {
    importPart = (
      <Card style={{ padding: 0 }}>
        <EmptyState compact icon={Info} title="Keine Berechtigung" description="Importieren dürfen nur Mitglieder, die im CRM schreiben dürfen." />
      </Card>
    );
  } else if (phase === "pick") {
    importPart = (
      <Card style={{ display: "flex", flexDirection: "column", gap: space.md }}>
        <Body>
          Exportiere deine bisherige Kundenliste aus Excel oder einem anderen Programm als CSV-Datei (in Excel: „Speichern unter →
          CSV“). Die erste Zeile muss die Überschriften enthalten, z. B. Firma, Ort, Website, Vorname, Nachname, E-Mail, Telefon.
        </Body>
        <Muted>Vorhandene Unternehmen und Kontakte (gleiche E-Mail) werden erkannt und nicht doppelt angelegt.</Muted>
        <div>
          <Button
            label="CSV-Datei auswählen"
            icon={Upload}
            onPress={() => {
              setImportError(null);
              input.current?.click();
            }}
          />
        </div>
        <input
          ref={input}
          type="file"
          accept={[".csv", ".txt", ...CSV_FILE_TYPES].join(",")}
          aria-label="CSV-Datei"
          data-testid="csv-file-input"
          style={{ display: "none" }}
          onChange={(event) => {
            const picked = event.currentTarget.files?.[0];
            event.currentTarget.value = "";
            void pickFile(picked);
          }}
        />
        <ErrorLine message={importError} />
      </Card>
    );
  } else if (phase === "map" && file) {
    importPart = (
      <MappingView
        fileName={file.name}
        file={file}
        mapping={mapping}
        records={records}
        createLeads={createLeads}
        hasWorkspace={Boolean(activeWorkspace)}
        onMappingChange={setMapping}
        onCreateLeadsChange={setCreateLeads}
        onStart={() => void startImport()}
        onOtherFile={backToPick}
      />
    );
  } else if (phase === "running") {
    importPart = (
      <ImportRunningView
        done={progress.done}
        total={progress.total}
        cancelling={cancelling}
        onCancel={() => {
          setCancelling(true);
          cancel.current?.abort();
        }}
      />
    );
  } else if (phase === "done" && result) {
    importPart = (
      <ImportDoneView
        result={result}
        createLeads={createLeads}
        downloadingErrors={savingErrors}
        onDownloadErrors={() => void downloadErrors()}
        onOpenCrm={() => pushRoute(AppPath.crm)}
        onAnotherFile={backToPick}
      />
    );
  }

  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      <PageHeader
        title="Import & Export"
        subtitle="Kundendaten aus einer Datei übernehmen oder als Datei sichern"
        onBack={() => goBackOr(AppPath.more)}
      />
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
        <div style={{ display: "flex", flexDirection: "column", gap: space.xl, maxWidth: CONTENT_MAX_WIDTH, boxSizing: "border-box", padding }}>
          <Section title="Import">{importPart}</Section>
          {phase === "pick" && (
            <Section title="Export">
              <ExportCard
                running={exporting}
                cappedKind={cappedKind}
                error={exportError}
                hasWorkspace={Boolean(activeWorkspace)}
                canRead={canRead}
                onExport={(kind) => void startExport(kind)}
              />
            </Section>
          )}
        </div>
      </div>
    </div>
  );
}
