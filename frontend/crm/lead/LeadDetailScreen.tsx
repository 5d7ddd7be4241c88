// One lead, where it is worked: header, the sections "Übersicht", "Timeline" and "Kontakte", and the
// sheets of its edits. Shown on its own route and in the desktop detail panel.
import { useRef, useState } from "react";
import { usePermissionIn } from "../../data";
import { displayNameFor, oneRowPerUser, useWorkspaceMembers } from "../../data/members";
import { goBackOr } from "../../ui/app/routing";
import { Dialog, ErrorState, Segmented, SelectSheet, Spinner, useToast, useWriteGuard } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import {
  useAddLeadNote,
  useAssignLead,
  useMoveLeadStage,
  useSetLeadNextAction,
  useSetLeadScore,
  useSetLeadStatus,
  useSetLeadValue,
  useSoftDeleteLead,
} from "../hooks/mutations";
import { useDefaultPipeline } from "../hooks/pipelineQueries";
import { useLead } from "../hooks/queries";
import { AddNoteSheet } from "../timeline/AddNoteSheet";
import { LeadTimelineTab } from "../timeline/LeadTimelineTab";
import type { Lead, LeadStatus } from "../types";
import { leadStatusLabels, stageLabel } from "../vocabulary/labels";
import { LeadContactsTab } from "./LeadContactsTab";
import { LeadHeader } from "./LeadHeader";
import { LeadLostSheet } from "./LeadLostSheet";
import { LeadOverviewTab, type OverviewSheet } from "./LeadOverviewTab";
import { LeadValueSheet } from "./LeadValueSheet";
import { NextActionSheet } from "./NextActionSheet";
import { ScoreEditSheet } from "./ScoreEditSheet";

type Section = "overview" | "timeline" | "contacts";

const SECTIONS = [
  { value: "overview", label: "Übersicht" },
  { value: "timeline", label: "Timeline" },
  { value: "contacts", label: "Kontakte" },
];

const UNKNOWN_ERROR = "Unbekannter Fehler.";
const messageOf = (error: unknown) => (error instanceof Error && error.message ? error.message : UNKNOWN_ERROR);

export interface LeadDetailScreenProps {
  id: string;
  onClose?: () => void;
}

export function LeadDetailScreen({ id, onClose }: LeadDetailScreenProps) {
  const { colors } = useTheme();
  const lead = useLead(id);
  if (lead.isPending) {
    return (
      <div style={{ flex: 1, height: "100%", display: "flex", alignItems: "center", justifyContent: "center" }}>
        <Spinner color={colors.accent} label="Lead wird geladen" />
      </div>
    );
  }
  if (!lead.data) {
    return (
      <ErrorState
        description="Dieser Lead konnte nicht geladen werden."
        error={lead.error}
        onRetry={() => void lead.refetch()}
        missing={{ title: "Lead nicht gefunden", description: "Diesen Lead gibt es nicht, oder du hast keinen Zugriff darauf." }}
      />
    );
  }
  return <LeadDetail lead={lead.data} onClose={onClose} />;
}

function LeadDetail({ lead, onClose }: { lead: Lead; onClose?: () => void }) {
  const { space } = useTheme();
  const toast = useToast();
  // The lead's own workspace, so the detail works under "ALL" and after a switch with it open;
  // its rights too, so no control is offered that the backend would refuse.
  const workspaceId = lead.workspace_id;
  const canWrite = usePermissionIn(workspaceId, "crm.write");
  const canAssign = usePermissionIn(workspaceId, "crm.assign");
  const members = useWorkspaceMembers(workspaceId);
  const pipeline = useDefaultPipeline(workspaceId);
  const moveStage = useMoveLeadStage(workspaceId, lead.id);
  const assign = useAssignLead(workspaceId, lead.id);
  const setScore = useSetLeadScore(workspaceId, lead.id);
  const setNextAction = useSetLeadNextAction(workspaceId, lead.id);
  const softDelete = useSoftDeleteLead(workspaceId, lead.id);
  const addNote = useAddLeadNote(lead.id);
  const setValue = useSetLeadValue(lead.id);
  const setStatus = useSetLeadStatus(lead.id);
  const [section, setSection] = useState<Section>("overview");
  const [sheet, setSheet] = useState<OverviewSheet | null>(null);
  // The sheet on screen at the moment an answer arrives (none once the detail has closed).
  const shownSheet = useRef<OverviewSheet | null>(null);
  shownSheet.current = sheet;
  const { mounted } = useWriteGuard();
  const statusGuard = useWriteGuard();
  // Every opening starts from fresh fields and without the error of an earlier attempt. A write
  // still running keeps its state: the closing row stays inactive while a status change runs.
  const open = (next: OverviewSheet) => {
    for (const mutation of [setScore, setNextAction, addNote, setValue, setStatus]) if (!mutation.isPending) mutation.reset();
    setSheet(next);
  };
  const close = () => setSheet(null);
  // A write that ends after its sheet was closed (or another opened) leaves the current sheet alone.
  const closeIfOpen = (which: OverviewSheet) => setSheet((current) => (current === which ? null : current));
  // A failed edit is told once: in the error line of its sheet while that sheet is still open (it
  // keeps the input), otherwise in a toast.
  const failedIn = (which: OverviewSheet | undefined) => (error: unknown) => {
    if (which === undefined || !mounted() || shownSheet.current !== which) toast.show(messageOf(error), "danger");
  };
  // The outcome comes from the write's own promise, not from callbacks of the mutation's observer,
  // which are dropped when the observer starts another write or the screen closes. The promise is
  // handed back, so a sheet stays busy until it settles.
  const report = <V,>(write: (variables: V) => Promise<unknown>, variables: V, onSuccess?: () => void, sheetOfWrite?: OverviewSheet) =>
    write(variables).then(() => onSuccess?.(), failedIn(sheetOfWrite));
  const stages = pipeline.data?.pipeline_stages ?? [];

  // One status change at a time, whichever closing button or the lost sheet started it.
  const changeStatus = (status: LeadStatus, reason?: string, from?: OverviewSheet) =>
    statusGuard.run(() =>
      report(
        setStatus.mutateAsync,
        { status, reason },
        () => {
          closeIfOpen("lost");
          toast.show(`Lead ist jetzt „${leadStatusLabels[status]}“.`, "success");
        },
        from,
      ),
    );

  return (
    <div style={{ flex: 1, minHeight: 0, height: "100%", display: "flex", flexDirection: "column" }}>
      <LeadHeader lead={lead} />
      <div style={{ padding: `${space.md}px ${space.lg}px 0` }}>
        <Segmented options={SECTIONS} value={section} onChange={(value) => setSection(value as Section)} />
      </div>
      <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column", overflowY: section === "timeline" ? "hidden" : "auto" }}>
        {section === "overview" && (
          <LeadOverviewTab
            lead={lead}
            members={members.data}
            canWrite={canWrite}
            canAssign={canAssign}
            statusPending={setStatus.isPending || statusGuard.busy}
            onOpen={open}
            onSetStatus={(status) => void changeStatus(status)}
          />
        )}
        {section === "timeline" && <LeadTimelineTab leadId={lead.id} workspaceId={workspaceId} />}
        {section === "contacts" && <LeadContactsTab companyId={lead.company_id} />}
      </div>

      <SelectSheet
        visible={sheet === "stage"}
        title="Stufe wählen"
        options={stages.map((stage) => ({ value: stage.id, label: stageLabel(stage.name) }))}
        selectedValue={lead.pipeline_stage_id}
        clearLabel="—"
        onClose={close}
        onSelect={(value) => {
          const stage = stages.find((s) => s.id === value);
          if (!stage) return;
          void report(moveStage.mutateAsync, { stageId: stage.id, stageName: stage.name });
        }}
      />
      <SelectSheet
        visible={sheet === "assignee"}
        title="Zuständige Person wählen"
        options={oneRowPerUser(members.data).map((member) => ({ value: member.userId, label: displayNameFor(member) }))}
        selectedValue={lead.assigned_to}
        clearLabel="Nicht zugewiesen"
        onClose={close}
        onSelect={(value) => {
          if (value !== null) void report(assign.mutateAsync, value);
        }}
      />
      {sheet === "score" && (
        <ScoreEditSheet
          visible
          currentScore={lead.score}
          isSubmitting={setScore.isPending}
          errorMessage={setScore.error ? messageOf(setScore.error) : null}
          onSubmit={(input) => report(setScore.mutateAsync, input, () => closeIfOpen("score"), "score")}
          onClose={close}
        />
      )}
      {sheet === "nextAction" && (
        <NextActionSheet
          visible
          currentNextAction={lead.next_action}
          currentNextActionAt={lead.next_action_at}
          isSubmitting={setNextAction.isPending}
          errorMessage={setNextAction.error ? messageOf(setNextAction.error) : null}
          onSubmit={(input) => report(setNextAction.mutateAsync, input, () => closeIfOpen("nextAction"), "nextAction")}
          onClose={close}
        />
      )}
      {sheet === "note" && (
        <AddNoteSheet
          visible
          isSubmitting={addNote.isPending}
          errorMessage={addNote.error ? messageOf(addNote.error) : null}
          onSubmit={(input) => report(addNote.mutateAsync, input, () => closeIfOpen("note"), "note")}
          onClose={close}
        />
      )}
      {sheet === "value" && (
        <LeadValueSheet
          currentValue={lead.potential_value}
          isSubmitting={setValue.isPending}
          errorMessage={setValue.error ? messageOf(setValue.error) : null}
          onSubmit={(amount) => report(setValue.mutateAsync, amount, () => closeIfOpen("value"), "value")}
          onClose={close}
        />
      )}
      {sheet === "lost" && (
        <LeadLostSheet
          isSubmitting={setStatus.isPending}
          errorMessage={setStatus.error ? messageOf(setStatus.error) : null}
          onSubmit={(reason) => changeStatus("LOST", reason, "lost")}
          onClose={close}
        />
      )}
      <Dialog
        visible={sheet === "deactivate"}
        title="Lead deaktivieren?"
        description="Der Lead wird als gelöscht markiert und verschwindet aus den aktiven Listen. Diese Aktion lässt sich nicht rückgängig machen."
        confirmLabel="Deaktivieren"
        confirmVariant="danger"
        onCancel={close}
        onConfirm={() => {
          close();
          void report(softDelete.mutateAsync, undefined, () => (onClose ? onClose() : goBackOr("/(app)/(tabs)/crm")));
        }}
      />
    </div>
  );
}
