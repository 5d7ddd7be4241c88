// "Kommunikation": the latest 50 conversations of the active workspace's mailboxes, searchable by
// subject.
import { useState } from "react";
import { failedWithoutData, useActiveWorkspace, useAuthSession, usePermission } from "../../../data";
import { PageHeader } from "../../../ui/app/header/PageHeader";
import { goBackOr, pushRoute } from "../../../ui/app/routing";
import { useDebouncedValue } from "../../../ui/hooks/useDebouncedValue";
import { EmptyState, ErrorState, Layers, Mail, Plug, SearchField, Spinner, textStyle } from "../../../ui/kit";
import { useTheme } from "../../../ui/theme";
import { useBreakpoint, usePagePadding } from "../../../ui/theme/breakpoint";
import { threadRoute } from "../threadRoute";
import { ConversationRow } from "./ConversationRow";
import { useEmailAccounts, useThreads } from "./conversationQueries";
import { unreadCount } from "./conversationText";

const MORE_ROUTE = "/(app)/(tabs)/mehr";
const INTEGRATIONS_ROUTE = "/(app)/(tabs)/mehr/integrationen";

export function ConversationsScreen() {
  const { colors, space, type } = useTheme();
  const { isDesktop } = useBreakpoint();
  const padding = usePagePadding();
  const { session } = useAuthSession();
  const { activeWorkspace } = useActiveWorkspace(session?.user.id);
  const workspaceId = activeWorkspace?.id;
  const canManage = usePermission("settings.manage");
  const [search, setSearch] = useState("");
  const debounced = useDebouncedValue(search, 350);
  const accounts = useEmailAccounts(workspaceId);
  const threads = useThreads(workspaceId, debounced);
  const hasAccount = (accounts.data?.length ?? 0) > 0;
  const rows = threads.data ?? [];
  const unread = unreadCount(rows);

  const header = (
    <PageHeader
      title="Kommunikation"
      subtitle={workspaceId && hasAccount && threads.data ? (unread > 0 ? `${unread} ungelesen` : "Alles gelesen") : undefined}
      onBack={() => goBackOr(MORE_ROUTE)}
      toolbar={
        workspaceId && hasAccount ? (
          <SearchField value={search} onChangeText={setSearch} placeholder="Betreff durchsuchen" width={isDesktop ? 320 : undefined} />
        ) : undefined
      }
    />
  );

  let body;
  if (!workspaceId) {
    body = <EmptyState icon={Layers} title="Bitte Workspace wählen" description="Kommunikation zeigt immer genau einen Arbeitsbereich. Wähle oben einen aus." />;
  } else if (accounts.isPending || threads.isPending) {
    body = (
      <div style={{ flex: 1, display: "flex", alignItems: "center", justifyContent: "center" }}>
        <Spinner color={colors.accent} label="Kommunikation wird geladen" />
      </div>
    );
  } else if (failedWithoutData(accounts) || failedWithoutData(threads)) {
    body = (
      <ErrorState
        description="Kommunikation konnte nicht geladen werden."
        error={accounts.error ?? threads.error}
        onRetry={() => {
          void accounts.refetch();
          void threads.refetch();
        }}
      />
    );
  } else if (!hasAccount) {
    body = (
      <EmptyState
        icon={Plug}
        title="E-Mail ist noch nicht verbunden"
        description="Für diesen Arbeitsbereich ist noch kein E-Mail-Konto verknüpft. Das muss zuerst in den Integrationen eingerichtet werden."
        actionLabel={canManage ? "Zu den Integrationen" : undefined}
        onAction={canManage ? () => pushRoute(INTEGRATIONS_ROUTE) : undefined}
      />
    );
  } else if (rows.length === 0) {
    body = (
      <EmptyState icon={Mail} title="Keine Nachrichten" description={debounced !== "" ? "Für diese Suche gibt es keine Treffer." : "Noch keine Unterhaltungen."} />
    );
  } else {
    const now = new Date();
    body = (
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
        <div style={{ padding, boxSizing: "border-box", display: "flex", flexDirection: "column", gap: space.md }}>
          <div role="list" aria-label="Unterhaltungen" style={{ border: `1px solid ${colors.border}`, borderRadius: 8, overflow: "hidden", background: colors.bgElevated }}>
            {rows.map((thread, i) => (
              <div role="listitem" key={thread.id}>
                <ConversationRow
                  thread={thread}
                  isLast={i === rows.length - 1}
                  now={now}
                  onPress={() => {
                    const route = threadRoute(thread.id);
                    if (route) pushRoute(route);
                  }}
                />
              </div>
            ))}
          </div>
          <p style={{ ...textStyle(type.caption), color: colors.fgMuted, textAlign: "center", margin: 0 }}>Letzte 50 Unterhaltungen</p>
        </div>
      </div>
    );
  }

  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      {header}
      <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>{body}</div>
    </div>
  );
}
