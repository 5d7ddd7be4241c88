// "Heißeste Leads": the five best-scored active leads of the workspace.
import { useHottestLeads } from "../../crm";
import { failedWithoutData } from "../../data";
import { useOpenLeadDetail } from "../../ui/app/navigation/useOpenLeadDetail";
import { useAppRouter } from "../../ui/app/routing";
import { Card, EmptyState, ErrorState, Flame, ScoreIndicator, SectionHeader, Skeleton, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { useBreakpoint } from "../../ui/theme/breakpoint";
import { AgendaRow } from "./AgendaRow";
import { ROUTES } from "./vocabulary";

export function HottestLeadsSection({ workspaceId }: { workspaceId: string }) {
  const { colors, space, type } = useTheme();
  const { isDesktop } = useBreakpoint();
  const router = useAppRouter();
  const openLead = useOpenLeadDetail();
  const leads = useHottestLeads(workspaceId);
  const rows = leads.data ?? [];

  let body;
  if (failedWithoutData(leads)) {
    body = <ErrorState description="Die Leads konnten nicht geladen werden." error={leads.error} onRetry={() => void leads.refetch()} />;
  } else if (leads.isPending) {
    body = (
      <div style={{ display: "flex", flexDirection: "column", gap: space.sm, padding: space.lg }}>
        <Skeleton height={32} />
        <Skeleton height={32} />
      </div>
    );
  } else if (rows.length === 0) {
    body = <EmptyState compact icon={Flame} title="Noch keine bewerteten Leads" description="Leads mit hohem Score erscheinen hier automatisch." />;
  } else {
    body = rows.map((lead, i) => (
      <AgendaRow
        key={lead.id}
        title={lead.companies?.name ?? "Unbekanntes Unternehmen"}
        leading={<span style={{ ...textStyle(type.label), color: colors.fgMuted, width: 16, textAlign: "right", flexShrink: 0 }}>{i + 1}</span>}
        trailing={<ScoreIndicator score={lead.score} compact={!isDesktop} />}
        isLast={i === rows.length - 1}
        onPress={() => openLead(lead.id)}
      />
    ));
  }

  return (
    <section style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader title="Heißeste Leads" actionLabel="Zum CRM" onAction={() => router.push(ROUTES.crm)} />
      <Card style={{ padding: 0, overflow: "hidden" }}>{body}</Card>
    </section>
  );
}
