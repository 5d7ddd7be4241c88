// "Start": the working day in one workspace — greeting and date, quick capture, first steps while the
// workspace has no leads, the daily briefing, follow-ups, the hottest leads and today's agenda.
import { QuickCaptureHomeCard } from "../../capture";
import { useLeadCount } from "../../crm";
import { ALL_WORKSPACES, useActiveWorkspace, useAuthSession, usePermission } from "../../data";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { EmptyState, Flame } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { useBreakpoint, usePagePadding } from "../../ui/theme/breakpoint";
import { dayOfKey, useClockText, useDayKey } from "../calendar";
import { useDailyBriefing } from "./briefingQueries";
import { CountTiles } from "./CountTiles";
import { FollowUpCard } from "./FollowUpCard";
import { GettingStartedCard } from "./GettingStartedCard";
import { dateLineFor, greetingText, greetingWord } from "./greeting";
import { HottestLeadsSection } from "./HottestLeadsSection";
import { PrioritiesSection } from "./PrioritiesSection";
import { TodayAgenda } from "./TodayAgenda";

export function HomeScreen() {
  const { session } = useAuthSession();
  const userId = session?.user.id;
  const { activeWorkspace, selectedWorkspaceId } = useActiveWorkspace(userId);
  const workspace = selectedWorkspaceId === ALL_WORKSPACES ? null : (activeWorkspace ?? null);
  const word = useClockText(greetingWord);
  const day = dayOfKey(useDayKey());
  if (!workspace) {
    return (
      <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
        <PageHeader title={word} subtitle={dateLineFor(day)} />
        <EmptyState icon={Flame} title="Bitte Workspace wählen" description="Das Tagesbriefing zeigt immer genau einen Arbeitsbereich." />
      </div>
    );
  }
  return <Home key={workspace.id} workspaceId={workspace.id} workspaceName={workspace.name} userId={userId} word={word} day={day} />;
}

interface HomeProps {
  workspaceId: string;
  workspaceName: string;
  userId: string | undefined;
  word: string;
  day: Date;
}

// Room below the last card on narrow windows, so the floating create button covers none of it.
const FAB_CLEARANCE = 96;

function Home({ workspaceId, workspaceName, userId, word, day }: HomeProps) {
  const { space } = useTheme();
  const { isDesktop } = useBreakpoint();
  const padding = usePagePadding();
  const briefing = useDailyBriefing(workspaceId);
  // Without the right to read the CRM no lead is visible, so a count of 0 says nothing about the
  // workspace: the lead figures are neither read nor shown.
  const canReadCrm = usePermission("crm.read");
  const leadCount = useLeadCount(canReadCrm ? workspaceId : null);
  const counts = briefing.data?.counts;
  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      {/* Narrow windows name the workspace in the header's switcher beside the date line. */}
      <PageHeader title={greetingText(word, briefing.data?.greeting_name)} subtitle={dateLineFor(day, isDesktop ? workspaceName : null)} />
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }} data-testid="home-page">
        <div
          style={{
            display: "flex",
            flexDirection: "column",
            gap: space.xl,
            padding,
            paddingBottom: isDesktop ? padding : FAB_CLEARANCE,
            boxSizing: "border-box",
          }}
        >
          <QuickCaptureHomeCard workspaceId={workspaceId} />
          {leadCount.data === 0 && <GettingStartedCard />}
          {counts && <CountTiles counts={counts} />}
          <div
            style={{
              display: "flex",
              flexDirection: isDesktop ? "row" : "column",
              alignItems: isDesktop ? "flex-start" : "stretch",
              gap: space.xl,
            }}
          >
            <div style={{ flex: isDesktop ? "3 1 0" : undefined, minWidth: 0, display: "flex", flexDirection: "column", gap: space.lg }}>
              {canReadCrm && <FollowUpCard workspaceId={workspaceId} />}
              <PrioritiesSection briefing={briefing} />
              {canReadCrm && <HottestLeadsSection workspaceId={workspaceId} />}
            </div>
            <div style={{ flex: isDesktop ? "2 1 0" : undefined, minWidth: 0 }}>
              <TodayAgenda workspaceId={workspaceId} userId={userId} />
            </div>
          </div>
        </div>
      </div>
    </div>
  );
}
