// The recognised entries for review: edit, remove, and "Alle speichern" with one toast per entry.
import { useRef, useState } from "react";
import { pushRoute } from "../../ui/app/routing";
import { Button, ChevronDown, ChevronUp, EmptyState, Link, Sheet, Sparkles, bareButton, textStyle, useToast, useWriteGuard } from "../../ui/kit";
import { useTextOnTint, useTextShades, useTheme } from "../../ui/theme";
import { useSaveQuickCaptureEntries } from "../save/saveQueries";
import type { CaptureSaveResult } from "../save/saveEntries";
import type { CaptureContext, QuickCaptureEntry, QuickCaptureType } from "../types";
import { NOTHING_SAVEABLE_TEXT, isSaveable, previewHeading, saveOutcomeText, type QuickCaptureEntryChanges } from "./previewRules";
import { QuickCaptureEntryEditSheet } from "./QuickCaptureEntryEditSheet";
import { QuickCaptureEntryRow } from "./QuickCaptureEntryRow";

export interface QuickCapturePreviewSheetProps {
  visible: boolean;
  entries: QuickCaptureEntry[];
  summary?: string;
  transcript?: string;
  source: "ai" | "rules";
  context: CaptureContext | null;
  workspaceId: string;
  allowedTypes: readonly QuickCaptureType[];
  onUpdateEntry: (id: string, changes: QuickCaptureEntryChanges) => void;
  onRemoveEntry: (id: string) => void;
  onBack: () => void;
  onDiscard: () => void;
  onSaved: () => void;
  /** Told every save's results, so the capture knows which of its files are now in use. */
  onSaveResults?: (results: readonly CaptureSaveResult[]) => void;
}

interface Shown {
  entries: QuickCaptureEntry[];
  summary?: string;
  transcript?: string;
  source: "ai" | "rules";
  context: CaptureContext | null;
}

export const UNDO_FAILED_TEXT = "Rückgängig machen ist fehlgeschlagen.";

export function QuickCapturePreviewSheet(props: QuickCapturePreviewSheetProps) {
  const { visible, workspaceId, allowedTypes, onUpdateEntry, onRemoveEntry, onBack, onDiscard, onSaved, onSaveResults } = props;
  const { colors, space, radius, type } = useTheme();
  const { dangerText } = useTextShades();
  // Accent text on the accent's own tint needs a lighter shade in dark than on plain surfaces.
  const onAccentPill = useTextOnTint(colors.accent, "1F");
  const onAccentBox = useTextOnTint(colors.accent, "0F");
  const toast = useToast();
  const save = useSaveQuickCaptureEntries(workspaceId);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [showTranscript, setShowTranscript] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  // While hidden the sheet keeps what it showed last.
  const snapshot = useRef<Shown>(props);
  if (visible) snapshot.current = { entries: props.entries, summary: props.summary, transcript: props.transcript, source: props.source, context: props.context };
  const { entries, summary, transcript, source, context } = snapshot.current;
  const editing = editingId ? entries.find((e) => e.id === editingId) : undefined;

  // While a save runs the capture may not be left or changed: its entries and files are being
  // written, and its results (toasts, undo, what stays in the sheet) belong to this sheet.
  const guard = useWriteGuard();
  const saving = save.isPending || guard.busy;
  const saveable = entries.some(isSaveable);

  const saveAll = () =>
    guard.run(async () => {
      setSaveError(null);
      let results: CaptureSaveResult[];
      try {
        results = await save.mutateAsync(entries);
      } catch (error) {
        setSaveError((error instanceof Error && error.message) || "Unbekannter Fehler.");
        return;
      }
      for (const result of results) {
        const title = result.entry.title;
        if (result.status === "saved") {
          const actions = [];
          const link = result.linkPath;
          if (link) actions.push({ label: "Ansehen", onPress: () => pushRoute(link) });
          const undo = result.undo;
          if (undo) actions.push({ label: "Rückgängig", onPress: () => void undo().catch(() => toast.show(UNDO_FAILED_TEXT, "danger")) });
          toast.show(`„${title}“ gespeichert.`, "success", actions.length > 0 ? actions : undefined);
        } else {
          toast.show(`„${title}“ konnte nicht gespeichert werden: ${result.errorMessage ?? "Unbekannter Fehler."}`, "danger");
        }
      }
      onSaveResults?.(results);
      const outcome = saveOutcomeText(results);
      if (outcome === null) {
        onSaved();
        return;
      }
      setSaveError(outcome);
      for (const r of results) if (r.status === "saved") onRemoveEntry(r.entry.id);
    });
  const inactiveWhileSaving = (action: () => void) =>
    guard.whenIdle(() => {
      if (!saving) action();
    });

  const companyLine = context?.companyName && context.companyName !== context.title ? ` · ${context.companyName}` : "";
  return (
    <>
      <Sheet visible={visible} onClose={inactiveWhileSaving(onBack)} maxHeightPercent={90} accessibilityLabel="Erkannte Einträge">
        <div style={{ display: "flex", flexDirection: "column", gap: space.xs, padding: space.lg, borderBottom: `1px solid ${colors.border}` }}>
          <div style={{ display: "flex", alignItems: "center", gap: space.sm }}>
            <h2 style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>{previewHeading(entries.length)}</h2>
            {source === "ai" ? (
              <span style={{ display: "inline-flex", alignItems: "center", gap: 4, padding: "2px 8px", borderRadius: radius.pill, background: `${colors.accent}1F`, color: onAccentPill, ...textStyle(type.caption) }}>
                <Sparkles size={12} aria-hidden="true" />
                KI
              </span>
            ) : (
              <span style={{ padding: "2px 8px", borderRadius: radius.pill, background: colors.bgSunken, border: `1px solid ${colors.border}`, color: colors.fgMuted, ...textStyle(type.caption) }}>Regeln</span>
            )}
          </div>
          {context ? (
            <div style={{ display: "flex", alignItems: "center", gap: 4, ...textStyle(type.caption), color: colors.fgMuted }}>
              <Link size={12} aria-hidden="true" />
              <span>
                Bezug: {context.title}
                {companyLine}
              </span>
            </div>
          ) : null}
          <div style={{ ...textStyle(type.caption), color: colors.fgMuted }}>Antippen zum Bearbeiten, × zum Entfernen. Gespeichert wird erst mit „Alle speichern“.</div>
        </div>
        <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
          {summary ? (
            <div style={{ margin: space.lg, padding: space.md, border: `1px solid ${colors.accent}55`, background: `${colors.accent}0F`, borderRadius: radius.md, display: "flex", flexDirection: "column", gap: space.xs }}>
              <div style={{ display: "flex", alignItems: "center", gap: 4, ...textStyle(type.label), color: onAccentBox }}>
                <Sparkles size={14} aria-hidden="true" />
                Zusammenfassung
              </div>
              <div style={{ ...textStyle(type.body), color: colors.fg }}>{summary}</div>
              {transcript ? (
                <>
                  <button
                    type="button"
                    onClick={() => setShowTranscript((s) => !s)}
                    style={{ ...bareButton, display: "inline-flex", alignItems: "center", gap: 4, alignSelf: "flex-start", color: onAccentBox, ...textStyle(type.caption) }}
                  >
                    {showTranscript ? <ChevronUp size={14} aria-hidden="true" /> : <ChevronDown size={14} aria-hidden="true" />}
                    {showTranscript ? "Transkript ausblenden" : "Transkript anzeigen"}
                  </button>
                  {showTranscript ? <div style={{ ...textStyle(type.caption), color: colors.fgMuted, userSelect: "text", whiteSpace: "pre-wrap" }}>{transcript}</div> : null}
                </>
              ) : null}
            </div>
          ) : null}
          {entries.length === 0 ? (
            <EmptyState compact title="Nichts erkannt" description="Die Eingabe enthielt keine speicherbaren Einträge." />
          ) : (
            entries.map((entry) => (
              <QuickCaptureEntryRow
                key={entry.id}
                entry={entry}
                disabled={saving}
                onPress={inactiveWhileSaving(() => setEditingId(entry.id))}
                onRemove={inactiveWhileSaving(() => onRemoveEntry(entry.id))}
              />
            ))
          )}
        </div>
        <div style={{ display: "flex", flexDirection: "column", gap: space.sm, padding: space.lg, borderTop: `1px solid ${colors.border}` }}>
          {saveError ? (
            <div role="alert" style={{ ...textStyle(type.caption), color: dangerText }}>
              {saveError}
            </div>
          ) : null}
          {entries.length > 0 && !saveable ? <div style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{NOTHING_SAVEABLE_TEXT}</div> : null}
          <div style={{ display: "flex", flexWrap: "wrap", justifyContent: "flex-end", gap: space.sm }}>
            <Button label="Verwerfen" variant="dangerGhost" disabled={saving} onPress={inactiveWhileSaving(onDiscard)} />
            <Button label="Zurück" variant="ghost" disabled={saving} onPress={inactiveWhileSaving(onBack)} />
            <Button label="Alle speichern" loading={saving} disabled={!saveable} onPress={() => void saveAll()} />
          </div>
        </div>
      </Sheet>
      {visible && editing ? (
        <QuickCaptureEntryEditSheet
          key={editing.id}
          entry={editing}
          workspaceId={workspaceId}
          allowedTypes={allowedTypes}
          onSave={(changes) => onUpdateEntry(editing.id, changes)}
          onClose={() => setEditingId(null)}
        />
      ) : null}
    </>
  );
}
