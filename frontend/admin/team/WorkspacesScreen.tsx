// "Workspaces": every workspace of the organization with its member count; changes nothing.
import { useState } from "react";
import { useActiveWorkspace, type Workspace } from "../../data";
import { useAuthSession } from "../../data/session";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { goBackOr } from "../../ui/app/routing";
import { AppPath } from "../../ui/app/routing/appPaths";
import { EmptyState, Layers, Spinner } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { useBreakpoint, usePagePadding } from "../../ui/theme/breakpoint";
import { countLabel } from "./roles";
import { WorkspaceMembersSheet } from "./WorkspaceMembersSheet";
import { WorkspaceTile } from "./WorkspaceTile";

export function WorkspacesScreen() {
  const { colors } = useTheme();
  const { isDesktop } = useBreakpoint();
  const padding = usePagePadding();
  const { session } = useAuthSession();
  const { data: bootstrap, isPending, activeWorkspace } = useActiveWorkspace(session?.user.id);
  const [open, setOpen] = useState<Workspace | null>(null);
  const workspaces = bootstrap?.workspaces ?? [];

  let body;
  if (isPending) {
    body = (
      <div style={{ flex: 1, display: "flex", alignItems: "center", justifyContent: "center" }}>
        <Spinner color={colors.accent} label="Workspaces werden geladen" />
      </div>
    );
  } else if (workspaces.length === 0) {
    body = (
      <EmptyState icon={Layers} title="Keine Arbeitsbereiche" description="Für diese Organisation sind noch keine Arbeitsbereiche angelegt." />
    );
  } else {
    body = (
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
        <div
          style={{
            display: "flex",
            flexDirection: isDesktop ? "row" : "column",
            flexWrap: isDesktop ? "wrap" : "nowrap",
            gap: 12,
            padding,
            boxSizing: "border-box",
          }}
        >
          {workspaces.map((workspace) => (
            <div key={workspace.id} style={isDesktop ? { flex: "1 1 320px", maxWidth: 420, minWidth: 0 } : undefined}>
              <WorkspaceTile workspace={workspace} isActive={activeWorkspace?.id === workspace.id} onPress={() => setOpen(workspace)} />
            </div>
          ))}
        </div>
      </div>
    );
  }

  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      <PageHeader
        title="Workspaces"
        subtitle={workspaces.length > 0 ? countLabel(workspaces.length, "Arbeitsbereich", "Arbeitsbereiche") : undefined}
        onBack={() => goBackOr(AppPath.more)}
        hideWorkspaceSwitcher
      />
      {body}
      {open && <WorkspaceMembersSheet workspace={open} roles={bootstrap?.roles ?? []} onClose={() => setOpen(null)} />}
    </div>
  );
}
