// "KESTO": candidates waiting for review, the missions with their schedule, runs and budget, the
// latest runs, three key figures, and the sheets for missions and settings.
import { useState, type ReactNode } from "react";
import { failedWithoutData, useActiveWorkspace, usePermission } from "../../data";
import { useAuthSession } from "../../data/session";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { goBackOr } from "../../ui/app/routing";
import {
  Button,
  Card,
  CircleCheck,
  Dialog,
  EmptyState,
  ErrorState,
  IconButton,
  Inbox,
  Layers,
  Plus,
  Radar,
  SectionHeader,
  Settings,
  Spinner,
  StatCard,
  Target,
  useToast,
  useWriteGuard,
  Wallet,
} from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { useBreakpoint, usePagePadding } from "../../ui/theme/breakpoint";
import {
  useAcceptCandidate,
  useKestoMissions,
  useKestoSettings,
  usePauseMission,
  usePendingReviews,
  useRecentRuns,
  useRejectCandidate,
  useResumeMission,
  useStartMission,
  useUpdateKestoSettings,
} from "../kestoQueries";
import { formatWholeEuros } from "../../ui/money";
import { isRunActive } from "../runs";
import type { KestoCandidate } from "../types";
import { CandidateCard } from "./CandidateCard";
import { KestoMissionSheet } from "./KestoMissionSheet";
import { KestoSettingsSheet } from "./KestoSettingsSheet";
import { MissionCard } from "./MissionCard";
import { RecentRunsList } from "./RecentRunsList";
import { SetupBanner } from "./SetupBanner";
import { useRefreshWhenRunsEnd } from "./useRunsEnded";

const MORE_ROUTE = "/(app)/(tabs)/mehr";
type MissionSheetTarget = { kind: "closed" } | { kind: "open"; missionId: string | null };

const failureText = (error: unknown) => (error instanceof Error && error.message ? error.message : "Etwas ist schiefgelaufen. Bitte versuche es erneut.");

export function KestoScreen() {
  const { colors, space } = useTheme();
  const { isDesktop } = useBreakpoint();
  const padding = usePagePadding();
  const toast = useToast();
  const { session } = useAuthSession();
  const { activeWorkspace, isPending: bootstrapPending } = useActiveWorkspace(session?.user.id);
  const canManage = usePermission("kesto.manage");
  const workspaceId = activeWorkspace?.id ?? null;
  const ws = workspaceId ?? "";

  const missions = useKestoMissions(workspaceId);
  const candidates = usePendingReviews(workspaceId);
  const settings = useKestoSettings(workspaceId);
  const runs = useRecentRuns(workspaceId);
  useRefreshWhenRunsEnd(workspaceId, runs.data);
  const start = useStartMission(ws);
  const pause = usePauseMission(ws);
  const resume = useResumeMission(ws);
  const accept = useAcceptCandidate(ws);
  const reject = useRejectCandidate(ws);
  const updateSettings = useUpdateKestoSettings(ws);
  // One write at a time per kind of control: taking candidates over, a mission's start and its
  // pause or resume. A second press while one runs starts nothing.
  const acceptGuard = useWriteGuard();
  const startGuard = useWriteGuard();
  const pauseGuard = useWriteGuard();

  const [rejecting, setRejecting] = useState<KestoCandidate | null>(null);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [missionSheet, setMissionSheet] = useState<MissionSheetTarget>({ kind: "closed" });

  // Settings and runs already read stay in force when reading them again fails; never read, they
  // count as not active and as no runs.
  const settingsRow = settings.data ?? null;
  const settingsOn = settingsRow?.enabled === true;
  const neverSetUp = settings.data === null;
  const switchedOff = settingsRow !== null && settingsRow.enabled !== true;
  const runList = runs.data ?? [];
  const startingId = start.isPending ? start.variables : null;

  const openSettings = () => {
    updateSettings.reset();
    setSettingsOpen(true);
  };
  const openMission = (missionId: string | null) => setMissionSheet({ kind: "open", missionId });

  const runNow = (missionId: string) => {
    if (!settingsOn) {
      toast.show("Bitte KESTO zuerst aktivieren und ein Budget festlegen.", "neutral");
      openSettings();
      return;
    }
    void startGuard.run(() =>
      start.mutateAsync(missionId).then(
        () => {
          toast.show("Suchlauf gestartet – neue Treffer erscheinen hier automatisch.", "success");
          void runs.refetch();
        },
        (error: unknown) => toast.show(failureText(error), "danger"),
      ),
    );
  };
  const reportFailure = (error: unknown) => toast.show(failureText(error), "danger");
  const once = (guard: typeof acceptGuard, write: () => Promise<unknown>) => void guard.run(() => write().catch(reportFailure));

  const header = (
    <PageHeader
      title="KESTO"
      subtitle="Findet neue Firmen, die zu deinen Kriterien passen"
      onBack={() => goBackOr(MORE_ROUTE)}
      actions={
        canManage && workspaceId ? (
          <div style={{ display: "flex", alignItems: "center", gap: space.sm }}>
            <IconButton icon={Settings} accessibilityLabel="KESTO-Einstellungen" onPress={openSettings} />
            {isDesktop ? (
              <Button label="Neue Mission" icon={Plus} size="sm" onPress={() => openMission(null)} />
            ) : (
              <IconButton icon={Plus} variant="primary" accessibilityLabel="Neue Mission" onPress={() => openMission(null)} />
            )}
          </div>
        ) : undefined
      }
    />
  );

  let body: ReactNode;
  if (!workspaceId) {
    body = bootstrapPending ? (
      <Centered>
        <Spinner color={colors.accent} label="KESTO wird geladen" />
      </Centered>
    ) : (
      <EmptyState icon={Layers} title="Bitte Workspace wählen" description="KESTO zeigt immer genau einen Arbeitsbereich. Wähle oben einen aus." />
    );
  } else if (missions.isPending || candidates.isPending) {
    body = (
      <Centered>
        <Spinner color={colors.accent} label="KESTO wird geladen" />
      </Centered>
    );
  } else if (failedWithoutData(missions) || failedWithoutData(candidates)) {
    body = (
      <ErrorState
        description="KESTO-Daten konnten nicht geladen werden."
        error={missions.error ?? candidates.error}
        onRetry={() => {
          void missions.refetch();
          void candidates.refetch();
        }}
      />
    );
  } else {
    const missionList = missions.data ?? [];
    const candidateList = candidates.data ?? [];
    const activeCount = missionList.filter((m) => m.schedule_enabled === true).length;
    const reviewColumn = (
      <section style={{ display: "flex", flexDirection: "column", gap: space.sm, flex: isDesktop ? 3 : undefined, minWidth: 0 }}>
        <SectionHeader title="Zu prüfen" count={candidateList.length} />
        {candidateList.length === 0 ? (
          <Card>
            <EmptyState compact icon={CircleCheck} title="Nichts zu prüfen" description="Aktuell liegen keine neuen Kandidaten zur Prüfung vor." />
          </Card>
        ) : (
          candidateList.map((c, i) => (
            <CandidateCard
              key={c.id ?? i}
              candidate={c}
              canManage={canManage}
              accepting={acceptGuard.busy}
              onAccept={(candidate) => {
                const id = candidate.id;
                if (id) once(acceptGuard, () => accept.mutateAsync(id));
              }}
              onReject={setRejecting}
            />
          ))
        )}
      </section>
    );
    const missionColumn = (
      <section style={{ display: "flex", flexDirection: "column", gap: space.sm, flex: isDesktop ? 2 : undefined, minWidth: 0 }}>
        <SectionHeader title="Missionen" count={missionList.length} />
        {missionList.length === 0 ? (
          <Card>
            <EmptyState
              compact
              icon={Target}
              title="Noch keine Mission"
              description="Eine Mission sagt KESTO, wen es wo suchen soll – erst dann kommen automatisch neue Leads."
              actionLabel={canManage ? "Erste Mission anlegen" : undefined}
              onAction={canManage ? () => openMission(null) : undefined}
            />
          </Card>
        ) : (
          missionList.map((m) => (
            <MissionCard
              key={m.id}
              mission={m}
              running={runList.some((r) => r.mission_id === m.id && isRunActive(r.status))}
              starting={startingId === m.id}
              pausing={pause.isPending || resume.isPending || pauseGuard.busy}
              canManage={canManage}
              onRunNow={runNow}
              onEdit={(id) => openMission(id)}
              onPause={(id) => once(pauseGuard, () => pause.mutateAsync({ missionId: id }))}
              onResume={(id) => once(pauseGuard, () => resume.mutateAsync(id))}
            />
          ))
        )}
        {runList.length > 0 && (
          <div style={{ marginTop: space.lg }}>
            <RecentRunsList runs={runList} />
          </div>
        )}
      </section>
    );
    body = (
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
        <div style={{ display: "flex", flexDirection: "column", gap: space.xl, padding, boxSizing: "border-box" }}>
          {canManage && (neverSetUp || switchedOff) && <SetupBanner neverSetUp={neverSetUp} wide={isDesktop} onPress={openSettings} />}
          <div style={{ display: "flex", flexWrap: "wrap", gap: space.md }}>
            <StatCard icon={Inbox} label="Zu prüfen" value={candidateList.length} tone={candidateList.length > 0 ? "accent" : "neutral"} />
            <StatCard icon={Radar} label="Aktive Missionen" value={activeCount} />
            <StatCard icon={Wallet} label="Monatsbudget" value={formatWholeEuros(settingsRow?.default_monthly_budget)} />
          </div>
          <div style={{ display: "flex", flexDirection: isDesktop ? "row" : "column", alignItems: isDesktop ? "flex-start" : "stretch", gap: space.xl }}>
            {reviewColumn}
            {missionColumn}
          </div>
        </div>
      </div>
    );
  }

  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      {header}
      {body}
      <Dialog
        visible={rejecting !== null}
        title={`„${rejecting?.name ?? "Kandidat"}" ablehnen?`}
        description="Der Kandidat wird nicht als Unternehmen/Lead übernommen."
        confirmLabel="Ablehnen"
        confirmVariant="danger"
        onCancel={() => setRejecting(null)}
        onConfirm={() => {
          if (rejecting?.id) reject.mutateAsync({ candidateId: rejecting.id }).catch(reportFailure);
          setRejecting(null);
        }}
      />
      {workspaceId && canManage && (
        <>
          <KestoSettingsSheet
            visible={settingsOpen}
            currentSettings={settingsRow}
            loadState={settings.isPending ? "loading" : settings.data === undefined ? "failed" : "ready"}
            onRetry={() => void settings.refetch()}
            isSubmitting={updateSettings.isPending}
            errorMessage={updateSettings.isError ? failureText(updateSettings.error) : null}
            onSubmit={(patch) => updateSettings.mutateAsync(patch).then(() => setSettingsOpen(false), () => undefined)}
            onClose={() => setSettingsOpen(false)}
          />
          <KestoMissionSheet
            visible={missionSheet.kind === "open"}
            workspaceId={workspaceId}
            missionId={missionSheet.kind === "open" ? missionSheet.missionId : null}
            currentUserId={session?.user.id ?? null}
            onClose={() => setMissionSheet({ kind: "closed" })}
            onSaved={(id, now) => {
              setMissionSheet({ kind: "closed" });
              toast.show("Mission gespeichert.", "success");
              if (now) runNow(id);
            }}
          />
        </>
      )}
    </div>
  );
}

function Centered({ children }: { children: ReactNode }) {
  return <div style={{ flex: 1, display: "flex", alignItems: "center", justifyContent: "center" }}>{children}</div>;
}
