// "Prioritäten": what the briefing says needs attention, or why it cannot say.
import type { UseQueryResult } from "@tanstack/react-query";
import { failedWithoutData } from "../../data";
import { useOpenLeadDetail } from "../../ui/app/navigation/useOpenLeadDetail";
import { Card, CircleCheck, EmptyState, ErrorState, SectionHeader, Spinner, StatusPill } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { AgendaRow } from "./AgendaRow";
import { DailyBriefingDisabledError } from "./briefingApi";
import type { BriefingPriority, DailyBriefing } from "./types";
import { priorityKindLabel } from "./vocabulary";

export function PrioritiesSection({ briefing }: { briefing: UseQueryResult<DailyBriefing, Error> }) {
  const { colors, space } = useTheme();
  const openLead = useOpenLeadDetail();
  const priorities = briefing.data?.priorities ?? [];

  let body;
  if (briefing.isPending) {
    body = (
      <div style={{ display: "flex", justifyContent: "center", padding: space.xl }}>
        <Spinner color={colors.accent} label="Tagesbriefing wird geladen" />
      </div>
    );
  } else if (briefing.isError && briefing.error instanceof DailyBriefingDisabledError) {
    body = (
      <EmptyState compact title="Tagesbriefing nicht aktiviert" description="Für diesen Arbeitsbereich ist das Tagesbriefing noch nicht freigeschaltet." />
    );
  } else if (failedWithoutData(briefing)) {
    body = <ErrorState description={briefing.error?.message} error={briefing.error} onRetry={() => void briefing.refetch()} />;
  } else if (priorities.length === 0) {
    body = <EmptyState compact icon={CircleCheck} title="Alles erledigt" description="Aktuell gibt es nichts, das deine Aufmerksamkeit braucht." />;
  } else {
    body = priorities.map((priority, i) => (
      <PriorityRow key={i} priority={priority} isLast={i === priorities.length - 1} onOpenLead={openLead} />
    ));
  }

  return (
    <section style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader title="Prioritäten" count={briefing.data ? priorities.length : undefined} />
      <Card style={{ padding: 0, overflow: "hidden" }}>{body}</Card>
    </section>
  );
}

function PriorityRow({ priority, isLast, onOpenLead }: { priority: BriefingPriority; isLast: boolean; onOpenLead: (id: string) => void }) {
  const pill = priorityKindLabel(priority.kind);
  const leadId = priority.entity_type === "lead" && priority.entity_id ? priority.entity_id : null;
  return (
    <AgendaRow
      title={priority.title}
      subtitle={priority.reason}
      trailing={<StatusPill label={pill.label} tone={pill.tone} />}
      isLast={isLast}
      onPress={leadId ? () => onOpenLead(leadId) : undefined}
    />
  );
}
