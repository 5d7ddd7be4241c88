// The state of one capture from the first keystroke until it is saved or discarded.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useAuthSession } from "../../data";
import { SmartCaptureUnavailableError } from "../captureErrors";
import { pageCaptureDependencies } from "../captureDependencies";
import { deleteCaptureUploads, processCapture, type CaptureDependencies, type CaptureStage } from "../processCapture";
import type { CaptureSaveResult } from "../save/saveEntries";
import type { CaptureAttachment, CaptureContext, QuickCaptureEntry, QuickCaptureType } from "../types";
import { restrictToAllowedTypes } from "./useQuickCaptureAllowedTypes";
import { useSuggestedCaptureContext } from "./useSuggestedCaptureContext";
import { CaptureUploads, RunningAnalysis } from "./uploadBookkeeping";

export const MAX_ATTACHMENTS = 5;

export interface QuickCaptureFlow {
  stage: "input" | "preview";
  text: string;
  setText: (text: string) => void;
  attachments: CaptureAttachment[];
  addAttachments: (list: readonly CaptureAttachment[]) => void;
  removeAttachment: (id: string) => void;
  context: CaptureContext | null;
  setManualContext: (context: CaptureContext) => void;
  dismissContext: () => void;
  entries: QuickCaptureEntry[];
  summary?: string;
  transcript?: string;
  source: "ai" | "rules";
  isParsing: boolean;
  progressStep: CaptureStage | null;
  parseError: string | null;
  parseNotice: string | null;
  canSubmit: boolean;
  submit: () => void;
  updateEntry: (id: string, changes: Partial<QuickCaptureEntry>) => void;
  removeEntry: (id: string) => void;
  /** After a save: forgets the saved entries' files as removable and removes what nothing uses. */
  recordSaveResults: (results: readonly CaptureSaveResult[]) => void;
  backToInput: () => void;
  reset: () => void;
  discard: () => void;
}

interface Analysis {
  entries: QuickCaptureEntry[];
  summary?: string;
  transcript?: string;
}

const EMPTY: Analysis = { entries: [] };

export function useQuickCaptureFlow(
  workspaceId: string | null | undefined,
  allowedTypes: readonly QuickCaptureType[],
  deps: CaptureDependencies = pageCaptureDependencies,
): QuickCaptureFlow {
  const { session } = useAuthSession();
  const userId = session?.user.id;
  const suggested = useSuggestedCaptureContext(workspaceId);
  const [stage, setStage] = useState<"input" | "preview">("input");
  const [text, setText] = useState("");
  const [attachments, setAttachments] = useState<CaptureAttachment[]>([]);
  const [manualContext, setManualContextState] = useState<CaptureContext | null>(null);
  const [dismissedEventId, setDismissedEventId] = useState<string | null>(null);
  const [analysis, setAnalysis] = useState<Analysis>(EMPTY);
  const [source, setSource] = useState<"ai" | "rules">("rules");
  const [isParsing, setIsParsing] = useState(false);
  const [progressStep, setProgressStep] = useState<CaptureStage | null>(null);
  const [parseError, setParseError] = useState<string | null>(null);
  const [parseNotice, setParseNotice] = useState<string | null>(null);
  // Paths, not state: removal reads them at once and nothing is drawn from them.
  const uploads = useRef(new CaptureUploads());
  // The analysis running now; left (discarded, or the form gone) it removes what it uploads.
  const running = useRef<RunningAnalysis | null>(null);

  const context = manualContext ?? (suggested && suggested.eventId !== dismissedEventId ? suggested : null);
  const canSubmit = text.trim() !== "" || attachments.length > 0;

  const removeUploads = useCallback(
    (paths: readonly string[]) => void deleteCaptureUploads(deps, paths).catch(() => undefined),
    [deps],
  );

  const submit = useCallback(() => {
    if (!workspaceId || !userId || !canSubmit || isParsing) return;
    setIsParsing(true);
    setParseError(null);
    setParseNotice(null);
    const started = context;
    const run = new RunningAnalysis((paths) => removeUploads(paths));
    running.current = run;
    processCapture(deps, {
      workspaceId,
      userId,
      text,
      attachments,
      context: started,
      onProgress: (step) => run.live && setProgressStep(step),
      onUploaded: (path) => run.uploaded(path),
    })
      .then((result) => {
        if (!run.live) return;
        const next: Analysis = { entries: restrictToAllowedTypes(result.entries, allowedTypes) };
        if (result.summary !== undefined) next.summary = result.summary;
        if (result.transcript !== undefined) next.transcript = result.transcript;
        uploads.current.analysed(result.uploadedPaths);
        setAnalysis(next);
        setSource(result.source);
        setStage("preview");
      })
      .catch((error: unknown) => {
        if (!run.live) return;
        if (error instanceof SmartCaptureUnavailableError) setParseNotice(error.message);
        else setParseError(error instanceof Error && error.message ? error.message : "Unbekannter Fehler.");
      })
      .finally(() => {
        if (running.current === run) running.current = null;
        if (!run.live) return;
        setIsParsing(false);
        setProgressStep(null);
      });
  }, [workspaceId, userId, canSubmit, isParsing, context, deps, text, attachments, allowedTypes, removeUploads]);

  // Closing the dialog while an analysis runs leaves no files behind.
  useEffect(() => () => running.current?.abandon(), []);

  const reset = useCallback(() => {
    setStage("input");
    setText("");
    setAttachments([]);
    setManualContextState(null);
    setAnalysis(EMPTY);
    uploads.current = new CaptureUploads();
    setParseError(null);
    setParseNotice(null);
  }, []);

  const backToInput = useCallback(() => {
    removeUploads(uploads.current.release());
    setStage("input");
  }, [removeUploads]);

  const discard = useCallback(() => {
    running.current?.abandon();
    running.current = null;
    setIsParsing(false);
    setProgressStep(null);
    removeUploads(uploads.current.release());
    reset();
  }, [removeUploads, reset]);

  return useMemo(
    (): QuickCaptureFlow => ({
      stage,
      text,
      setText,
      attachments,
      addAttachments: (list) => {
        setParseNotice(null);
        setAttachments((current) => [...current, ...list]);
      },
      removeAttachment: (id) => {
        setParseNotice(null);
        setAttachments((current) => current.filter((a) => a.id !== id));
      },
      context,
      setManualContext: (next) => setManualContextState(next),
      dismissContext: () => {
        setManualContextState(null);
        if (suggested?.eventId) setDismissedEventId(suggested.eventId);
      },
      entries: analysis.entries,
      summary: analysis.summary,
      transcript: analysis.transcript,
      source,
      isParsing,
      progressStep,
      parseError,
      parseNotice,
      canSubmit,
      submit,
      // An entry the user has looked at in the editor is saved as the type chosen there.
      updateEntry: (id, changes) =>
        setAnalysis((current) => ({
          ...current,
          entries: current.entries.map((e) => (e.id === id ? mergeChanges(e, { ...changes, deniedType: undefined }) : e)),
        })),
      removeEntry: (id) => setAnalysis((current) => ({ ...current, entries: current.entries.filter((e) => e.id !== id) })),
      recordSaveResults: (results) => removeUploads(uploads.current.afterSave(results)),
      backToInput,
      reset,
      discard,
    }),
    [stage, text, attachments, context, suggested, analysis, source, isParsing, progressStep, parseError, parseNotice, canSubmit, submit, removeUploads, backToInput, reset, discard],
  );
}

/** Merges an editor's changes; a field handed over as undefined is removed from the entry. */
export function mergeChanges(entry: QuickCaptureEntry, changes: Partial<QuickCaptureEntry>): QuickCaptureEntry {
  const merged: Record<string, unknown> = { ...entry };
  for (const [key, value] of Object.entries(changes)) {
    if (value === undefined) delete merged[key];
    else merged[key] = value;
  }
  return merged as unknown as QuickCaptureEntry;
}
