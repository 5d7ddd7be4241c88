// "CRM": the active workspace's leads as a list, as the pipeline board, or as the sales dashboard.
import { useState } from "react";
import { ALL_WORKSPACES, failedWithoutData, useActiveWorkspace, useAuthSession, usePermission } from "../../data";
import { useWorkspaceMembers } from "../../data/members";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { useOpenLeadDetail } from "../../ui/app/navigation/useOpenLeadDetail";
import { useDebouncedValue } from "../../ui/hooks/useDebouncedValue";
import { Briefcase, Button, ChartColumn, EmptyState, ErrorState, Kanban, List, Plus, SearchField, Segmented, Spinner, useToast, useWriteGuard } from "../../ui/kit";
import { useBreakpoint } from "../../ui/theme/breakpoint";
import { useTheme } from "../../ui/theme";
import { useCreateDefaultSalesPipeline, useDefaultPipeline, usePipelineOverview } from "../hooks/pipelineQueries";
import { useMyLeads, useWorkspaceLeads } from "../hooks/queries";
import { useLeadsRealtime } from "../hooks/realtime";
import { SEARCH_DELAY_MS } from "../screens/RecordListScreen";
import type { LeadListFilters } from "../types";
import { CreateLeadFlow } from "./CreateLeadFlow";
import { LeadFilterBar } from "./LeadFilterBar";
import { LeadList, type LeadQuery } from "./LeadList";
import { pipelineSubtitle, queryFilters, type LeadScope } from "./leadFilters";
import { PipelineBoard } from "./PipelineBoard";
import { SalesDashboard } from "./SalesDashboard";

type View = "list" | "pipeline" | "dashboard";

export function CrmScreen() {
  const { session } = useAuthSession();
  const { activeWorkspace, selectedWorkspaceId } = useActiveWorkspace(session?.user.id);
  const workspaceId = selectedWorkspaceId === ALL_WORKSPACES ? null : (activeWorkspace?.id ?? null);
  if (!workspaceId) {
    return (
      <>
        <PageHeader title="CRM" />
        <EmptyState icon={Briefcase} title="Bitte Workspace wählen" description="CRM zeigt immer genau einen Arbeitsbereich. Wähle einen aus, um Leads zu sehen." />
      </>
    );
  }
  return <Crm key={workspaceId} workspaceId={workspaceId} />;
}

function Crm({ workspaceId }: { workspaceId: string }) {
  const { colors, space } = useTheme();
  const { isDesktop } = useBreakpoint();
  const canWrite = usePermission("crm.write");
  const canManage = usePermission("settings.manage");
  const openLead = useOpenLeadDetail();
  const toast = useToast();
  const [view, setView] = useState<View>("list");
  const [scope, setScope] = useState<LeadScope>("mine");
  const [search, setSearch] = useState("");
  const [filters, setFilters] = useState<LeadListFilters>({});
  const [creating, setCreating] = useState(false);
  const debounced = useDebouncedValue(search, SEARCH_DELAY_MS);

  useLeadsRealtime(workspaceId);
  const pipeline = useDefaultPipeline(workspaceId);
  const overview = usePipelineOverview(pipeline.data?.id);
  const members = useWorkspaceMembers(workspaceId);
  const createPipeline = useCreateDefaultSalesPipeline(workspaceId);
  const pipelineGuard = useWriteGuard();
  const listFilters = queryFilters(filters, debounced, scope);
  const mine = useMyLeads(scope === "mine" ? workspaceId : null, listFilters) as LeadQuery;
  const all = useWorkspaceLeads(scope === "all" ? workspaceId : null, listFilters) as LeadQuery;
  const stages = pipeline.data?.pipeline_stages ?? [];
  const overviewRows = overview.data ?? [];

  const toolbar = (
    // Narrow: one control per line, each no wider than the window.
    <div
      style={{
        display: "flex",
        flexDirection: isDesktop ? "row" : "column",
        flexWrap: isDesktop ? "wrap" : "nowrap",
        gap: space.sm,
        alignItems: isDesktop ? "center" : "stretch",
        minWidth: 0,
      }}
    >
      <Segmented
        fit={isDesktop}
        value={view}
        onChange={(v) => setView(v as View)}
        options={[
          { value: "list", label: "Liste", icon: List },
          { value: "pipeline", label: "Pipeline", icon: Kanban },
          { value: "dashboard", label: "Auswertung", icon: ChartColumn },
        ]}
      />
      {view === "list" && (
        <>
          <div style={{ display: "flex", gap: space.sm, alignItems: "center", minWidth: 0 }}>
            <Segmented
              fit
              value={scope}
              onChange={(v) => setScope(v as LeadScope)}
              options={[
                { value: "mine", label: "Meine" },
                { value: "all", label: "Alle" },
              ]}
            />
            <SearchField value={search} onChangeText={setSearch} placeholder="Unternehmen suchen" width={isDesktop ? 240 : undefined} flex={!isDesktop} />
          </div>
          <LeadFilterBar filters={filters} onChange={setFilters} stages={stages} members={members.data ?? []} showAssignee={scope === "all"} inset={0} />
        </>
      )}
    </div>
  );

  let body;
  if (view === "list") {
    body = <LeadList query={scope === "mine" ? mine : all} members={members.data} canCreate={canWrite} onLeadPress={openLead} />;
  } else if (pipeline.isPending) {
    // The board and the figures need the stages; until they come, the wait shows.
    body = (
      <div style={{ flex: 1, display: "flex", alignItems: "center", justifyContent: "center" }}>
        <Spinner color={colors.accent} label="Pipeline wird geladen" />
      </div>
    );
  } else if (failedWithoutData(pipeline)) {
    body = <ErrorState description="Die Pipeline konnte nicht geladen werden." error={pipeline.error} onRetry={() => void pipeline.refetch()} />;
  } else if (!pipeline.data) {
    body = (
      <EmptyState
        icon={Kanban}
        title="Keine Pipeline"
        description={
          canManage
            ? "Für diesen Arbeitsbereich gibt es noch keine Pipeline."
            : "Für diesen Arbeitsbereich wurde noch keine Pipeline angelegt. Bitte wende dich an einen Administrator."
        }
        actionLabel={canManage ? "Standard-Pipeline anlegen" : undefined}
        onAction={
          canManage && !createPipeline.isPending
            ? () =>
                void pipelineGuard.run(() =>
                  createPipeline.mutateAsync().catch((error: unknown) => toast.show((error instanceof Error && error.message) || "Unbekannter Fehler.", "danger")),
                )
            : undefined
        }
      />
    );
  } else if (view === "pipeline") {
    body = <PipelineBoard workspaceId={workspaceId} stages={stages} overview={overviewRows} members={members.data} onLeadPress={openLead} />;
  } else {
    body = <SalesDashboard workspaceId={workspaceId} stages={stages} overview={overviewRows} />;
  }

  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      <PageHeader
        title="CRM"
        subtitle={overview.data ? pipelineSubtitle(overview.data) : undefined}
        actions={isDesktop && canWrite ? <Button size="sm" icon={Plus} label="Neuer Lead" onPress={() => setCreating(true)} /> : undefined}
        toolbar={toolbar}
      />
      <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>{body}</div>
      {creating && <CreateLeadFlow workspaceId={workspaceId} onDone={() => setCreating(false)} onCancel={() => setCreating(false)} />}
    </div>
  );
}
