// The signed-in user's navigation: sidebar and detail panel on wide windows, bottom tabs with
// the floating create button on narrow ones; the palette and the create menu on top.
import { Suspense, useState } from "react";
import { Outlet } from "react-router";
import { useActiveWorkspace, useAuthSession, usePermission, useSignOut } from "../../../data";
import { hasPermission } from "../../../data/workspaceRules";
import { useNotificationsRealtime, useUnreadNotificationCount } from "../../../communication/notifications";
import { Button, EmptyState, Fab, Screen, Sheet, Spinner, useToast } from "../../kit";
import { useTheme } from "../../theme";
import { useBreakpoint } from "../../theme/breakpoint";
import { CreateMenu } from "../create/CreateMenu";
import { visibleCreateEntries } from "../create/createEntries";
import { chunkComponent } from "../chunks";
import { sheetChunkFailure } from "../sheetChunkFailure";
import type { CommandPaletteProps } from "../palette/CommandPalette";
import { useAppRouter, useSegments } from "../routing";
import { useGlobalSearchShortcut, useKeyboardShortcut, useQuickCaptureShortcut } from "../shortcuts/useShortcuts";
import { BottomTabs } from "./BottomTabs";
import { DetailPanel } from "./DetailPanel";
import { FAB_BOTTOM_OFFSET, FabClearanceProvider } from "./fabClearance";
import { shellDialogs } from "./shellDialogs";
import { Sidebar } from "./Sidebar";
import { tabsModel } from "./tabsModel";

const QuickCaptureDialog = shellDialogs.quickCapture;
// The palette's code (its search included) loads when it is first opened; the shell starts without it.
const CommandPalette = chunkComponent<CommandPaletteProps>(
  () => import("../palette/CommandPalette").then((module) => ({ default: module.CommandPalette })),
  sheetChunkFailure<CommandPaletteProps>((props) => props.onClose, "Globale Suche"),
);

function NoWorkspaceScreen() {
  const { space } = useTheme();
  const signOut = useSignOut();
  return (
    // Text and button stand together in the middle of the window.
    <Screen main style={{ justifyContent: "center" }}>
      <EmptyState
        compact
        title="Noch kein Workspace"
        description="Du bist Teil der Organisation, aber noch keinem Arbeitsbereich zugeordnet. Bitte wende dich an deinen Administrator."
      />
      <div style={{ padding: space.lg, paddingTop: 0, display: "flex", justifyContent: "center" }}>
        <Button label="Abmelden" variant="ghost" loading={signOut.isPending} onPress={() => signOut.mutate()} />
      </div>
    </Screen>
  );
}

/** The quick capture's sheet while its code loads, so Strg J answers at once. */
function DialogLoading({ onClose }: { onClose: () => void }) {
  const { colors, space } = useTheme();
  return (
    <Sheet visible onClose={onClose} accessibilityLabel="Was steht an?">
      <div style={{ display: "flex", justifyContent: "center", padding: space.xl }}>
        <Spinner color={colors.accent} label="Wird geladen" />
      </div>
    </Sheet>
  );
}

// Under "Alle Arbeitsbereiche" search and quick capture have no workspace to work in.
const NO_WORKSPACE_REASON = "Bitte Workspace wählen";
const NO_WORKSPACE_TEXT = "Bitte Workspace wählen – Suchen und Schnellerfassung arbeiten in genau einem Arbeitsbereich.";

export function TabsLayout() {
  const { colors } = useTheme();
  const { session } = useAuthSession();
  const userId = session?.user.id;
  const workspace = useActiveWorkspace(userId);
  const segments = useSegments();
  const { isDesktop } = useBreakpoint();
  const router = useAppRouter();
  const calendarRead = usePermission("calendar.read");
  const tasksRead = usePermission("tasks.read");
  const crmRead = usePermission("crm.read");
  const [createOpen, setCreateOpen] = useState(false);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [captureOpen, setCaptureOpen] = useState(false);
  const toast = useToast();
  const unread = useUnreadNotificationCount(userId);
  useNotificationsRealtime(userId);

  const activeWorkspace = workspace.activeWorkspace;
  const createEntries = visibleCreateEntries((key) => hasPermission(workspace.data, workspace.selectedWorkspaceId, key));
  const model = tabsModel({
    segments,
    selection: workspace.selectedWorkspaceId,
    hasActiveWorkspace: activeWorkspace !== null,
    isDesktop,
    canCreateSomething: createEntries.length > 0,
    permissions: { calendarRead, tasksRead, crmRead },
    unreadCount: unread.data ?? 0,
  });
  const hasWorkspace = activeWorkspace !== null;

  // Without an active workspace the dialogs do not exist, so nothing may be asked to open.
  const openPalette = () => hasWorkspace && setPaletteOpen(true);
  const openCapture = () => hasWorkspace && setCaptureOpen(true);
  useKeyboardShortcut("n", model.createShortcutEnabled, () => setCreateOpen(true));
  useGlobalSearchShortcut(hasWorkspace, openPalette);
  useQuickCaptureShortcut(hasWorkspace, openCapture);

  if (workspace.memberWorkspaces.length === 0) return <NoWorkspaceScreen />;

  const dialogs = activeWorkspace && (
    <>
      <CreateMenu visible={createOpen} workspaceId={activeWorkspace.id} onClose={() => setCreateOpen(false)} />
      {/* Mounted only while open, so every opening starts empty. */}
      {paletteOpen ? (
        <Suspense fallback={null}>
          <CommandPalette visible workspaceId={activeWorkspace.id} onClose={() => setPaletteOpen(false)} />
        </Suspense>
      ) : null}
      {/* Mounted only while open, so every opening starts with an empty capture. */}
      {captureOpen && QuickCaptureDialog ? (
        <Suspense fallback={<DialogLoading onClose={() => setCaptureOpen(false)} />}>
          <QuickCaptureDialog visible workspaceId={activeWorkspace.id} onClose={() => setCaptureOpen(false)} />
        </Suspense>
      ) : null}
    </>
  );

  if (isDesktop) {
    return (
      <div style={{ display: "flex", flexDirection: "row", flex: 1, minWidth: 0, height: "100%", background: colors.bg, position: "relative" }}>
        <Sidebar
          items={model.items}
          onOpenSearch={openPalette}
          onOpenQuickCapture={openCapture}
          onCreate={model.canCreate ? () => setCreateOpen(true) : undefined}
          unavailable={hasWorkspace ? undefined : { reason: NO_WORKSPACE_REASON, onPress: () => toast.show(NO_WORKSPACE_TEXT, "neutral") }}
        />
        <main style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", height: "100%" }}>
          <Outlet />
        </main>
        <DetailPanel />
        {dialogs}
      </div>
    );
  }

  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minWidth: 0, height: "100%", background: colors.bg, position: "relative" }}>
      <main style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>
        <FabClearanceProvider shown={model.showFab}>
          <Outlet />
        </FabClearanceProvider>
      </main>
      {model.showFab && <Fab bottomOffset={FAB_BOTTOM_OFFSET} onPress={() => setCreateOpen(true)} />}
      <BottomTabs items={model.items} segments={segments} onSelect={(href) => router.push(href)} />
      {dialogs}
    </div>
  );
}
