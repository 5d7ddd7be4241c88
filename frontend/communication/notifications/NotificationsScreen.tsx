// "Benachrichtigungen": the user's notifications page by page, marking read, and the push preference
// of the active workspace.
import { useEffect, useRef, useState, type UIEvent } from "react";
import { failedWithoutData, useActiveWorkspace, useAuthSession } from "../../data";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { WorkspaceSwitcher } from "../../ui/app/header/WorkspaceSwitcher";
import { goBackOr, useAppRouter } from "../../ui/app/routing";
import { BellOff, Button, CheckCheck, EmptyState, ErrorState, Spinner, useWriteGuard } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { useBreakpoint, usePagePadding } from "../../ui/theme/breakpoint";
import { NotificationRow } from "./NotificationRow";
import { useMarkAllNotificationsRead, useMarkNotificationRead, useNotifications } from "./notificationQueries";
import { notificationTarget } from "./presentation";
import { PushPreferenceCard } from "./PushPreferenceCard";
import { unreadAmong } from "./readMarks";
import type { AppNotification } from "./types";

export const MORE_ROUTE = "/(app)/(tabs)/mehr";
const CONTENT_MAX_WIDTH = 860;
const END_THRESHOLD = 0.4;
const CLOCK_TICK_MS = 60_000;

/** The relative times move on once a minute. */
function useMinuteClock(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(new Date()), CLOCK_TICK_MS);
    return () => window.clearInterval(timer);
  }, []);
  return now;
}

export function NotificationsScreen() {
  const { colors, space } = useTheme();
  const { isDesktop } = useBreakpoint();
  const padding = usePagePadding();
  const router = useAppRouter();
  const { session } = useAuthSession();
  const userId = session?.user.id ?? "";
  const { activeWorkspace } = useActiveWorkspace(userId || undefined);
  const list = useNotifications(userId || null);
  const markRead = useMarkNotificationRead(userId);
  const markAll = useMarkAllNotificationsRead(userId);
  const markAllGuard = useWriteGuard();
  const now = useMinuteClock();

  const pages = list.data?.pages ?? [];
  const rows = pages.flat();
  const unread = unreadAmong(pages);
  const subtitle = list.data ? (unread > 0 ? `${unread} ungelesen` : "Alles gelesen") : undefined;

  const loadMore = () => {
    if (list.hasNextPage && !list.isFetchingNextPage) void list.fetchNextPage();
  };
  // A window tall enough to show every loaded row is already at the end of the list.
  const scroller = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const el = scroller.current;
    if (el && el.scrollHeight <= el.clientHeight && list.hasNextPage && !list.isFetchingNextPage) void list.fetchNextPage();
  });
  const open = (row: AppNotification) => {
    const target = notificationTarget(row);
    if (target.markRead) markRead.mutate(row.id);
    if (target.route) router.push(target.route);
  };

  const markAllButton =
    unread > 0 ? (
      <Button
        label={isDesktop ? "Alle als gelesen markieren" : "Alle gelesen"}
        variant="secondary"
        size="sm"
        icon={CheckCheck}
        loading={markAll.isPending || markAllGuard.busy}
        onPress={() => void markAllGuard.run(() => markAll.mutateAsync().catch(() => undefined))}
      />
    ) : undefined;
  // On narrow windows the long title has the title row to itself: the button and the workspace
  // switcher (the push preference is the workspace's) share the row below it.
  const header = (
    <PageHeader
      title="Benachrichtigungen"
      subtitle={subtitle}
      onBack={() => goBackOr(MORE_ROUTE)}
      actions={isDesktop ? markAllButton : undefined}
      hideWorkspaceSwitcher
      toolbar={
        isDesktop ? undefined : (
          <div style={{ display: "flex", alignItems: "center", justifyContent: "space-between", gap: space.sm }}>
            {markAllButton ?? <span />}
            <WorkspaceSwitcher />
          </div>
        )
      }
    />
  );

  let body;
  if (list.isPending && userId) {
    body = (
      <div style={{ padding: space.xl, display: "flex", justifyContent: "center" }}>
        <Spinner color={colors.accent} label="Benachrichtigungen werden geladen" />
      </div>
    );
  } else if (failedWithoutData(list)) {
    body = <ErrorState description="Benachrichtigungen konnten nicht geladen werden." error={list.error} onRetry={() => void list.refetch()} />;
  } else {
    body = (
      <div ref={scroller} style={{ flex: 1, minHeight: 0, overflowY: "auto" }} onScroll={(e) => nearEnd(e) && loadMore()} data-testid="notification-rows">
        <div
          style={{
            padding,
            boxSizing: "border-box",
            maxWidth: rows.length > 0 ? CONTENT_MAX_WIDTH : undefined,
            minHeight: rows.length > 0 ? undefined : "100%",
            display: "flex",
            flexDirection: "column",
          }}
        >
          {activeWorkspace && (
            // The card keeps the list's width (the page's width less its padding) when the empty
            // state takes the whole page.
            <div style={{ maxWidth: CONTENT_MAX_WIDTH - 2 * padding }}>
              <PushPreferenceCard userId={userId} workspaceId={activeWorkspace.id} workspaceName={activeWorkspace.name} />
            </div>
          )}
          {rows.length === 0 ? (
            <EmptyState
              icon={BellOff}
              title="Keine Benachrichtigungen"
              description="Hier taucht auf, was für dich relevant ist – etwa neue Zuweisungen oder fällige Nachfassungen."
            />
          ) : (
            <div role="list" style={{ border: `1px solid ${colors.border}`, borderRadius: 8 }}>
              {rows.map((row, i) => (
                <div role="listitem" key={row.id}>
                  <NotificationRow
                    notification={row}
                    isFirst={i === 0}
                    isLast={i === rows.length - 1}
                    now={now}
                    onPress={() => open(row)}
                  />
                </div>
              ))}
            </div>
          )}
          {list.isFetchingNextPage && (
            <div style={{ padding: space.lg, display: "flex", justifyContent: "center" }}>
              <Spinner color={colors.accent} />
            </div>
          )}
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

function nearEnd(event: UIEvent<HTMLElement>): boolean {
  const el = event.currentTarget;
  return el.scrollHeight - el.scrollTop - el.clientHeight <= el.clientHeight * END_THRESHOLD;
}
