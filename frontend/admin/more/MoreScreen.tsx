// "Mehr": the tools without a tab of their own, in three sections filtered by the user's rights.
import { useMemo } from "react";
import { useActiveWorkspace, usePermission } from "../../data";
import { useAuthSession } from "../../data/session";
import { SUPPORT_EMAIL } from "../../auth";
import { openSuggestionCount, useEmailSuggestions } from "../../communication/email";
import { useUnreadNotificationCount } from "../../communication/notifications";
import { openExternal } from "../../ui/app/desktop/openExternal";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { pushRoute } from "../../ui/app/routing";
import { SectionHeader, useToast } from "../../ui/kit";
import { isDesktopShell } from "../../data/hostBridge";
import { useTheme } from "../../ui/theme";
import { useBreakpoint, usePagePadding } from "../../ui/theme/breakpoint";
import { appVersion } from "../../ui/appVersion";
import { MoreEntryCard, MoreEntryRow } from "./MoreEntry";
import { buildMoreMenu, gridRows, type MoreMenuEntry, type MoreMenuSection } from "./moreMenu";
import { supportMailUrl } from "./supportMail";

const CARDS_PER_ROW = 3;

export function MoreScreen() {
  const { space } = useTheme();
  const padding = usePagePadding();
  const { isDesktop } = useBreakpoint();
  const toast = useToast();
  const { session } = useAuthSession();
  const { activeWorkspace } = useActiveWorkspace(session?.user.id);
  const granted = {
    "kesto.read": usePermission("kesto.read"),
    "email.read": usePermission("email.read"),
    "team.read": usePermission("team.read"),
    "crm.write": usePermission("crm.write"),
    "settings.manage": usePermission("settings.manage"),
  };
  const suggestions = useEmailSuggestions(activeWorkspace?.id);
  const unread = useUnreadNotificationCount(session?.user.id);
  const openSuggestions = openSuggestionCount(suggestions.data);
  const unreadNotifications = unread.data ?? 0;
  const grantKey = Object.values(granted).join();

  const sections = useMemo(
    () =>
      buildMoreMenu({
        granted,
        openSuggestions,
        unreadNotifications,
        supportEmail: SUPPORT_EMAIL,
        onSupport: () => {
          const url = supportMailUrl(SUPPORT_EMAIL, appVersion, isDesktopShell() ? "desktop" : "web");
          openExternal(url).catch(() => toast.show(`Das E-Mail-Programm konnte nicht geöffnet werden. Schreib uns an ${SUPPORT_EMAIL}.`, "danger"));
        },
      }),
    // The gates are compared by value; the record itself is new on every render.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [grantKey, openSuggestions, unreadNotifications, toast],
  );

  const press = (entry: MoreMenuEntry) => (entry.action ? entry.action() : pushRoute(entry.href));

  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      <PageHeader title="Mehr" subtitle="Werkzeuge, Team und Einstellungen" />
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
        <div style={{ display: "flex", flexDirection: "column", gap: space.xl, padding, boxSizing: "border-box" }}>
          {sections.map((section) => (
            <section key={section.title} aria-label={section.title} style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
              <SectionHeader title={section.title} />
              {isDesktop ? <SectionGrid section={section} onPress={press} /> : <SectionList section={section} onPress={press} />}
            </section>
          ))}
        </div>
      </div>
    </div>
  );
}

function SectionGrid({ section, onPress }: { section: MoreMenuSection; onPress: (entry: MoreMenuEntry) => void }) {
  const { space } = useTheme();
  return (
    <div style={{ display: "flex", flexDirection: "column", gap: space.md }}>
      {gridRows(section.entries, CARDS_PER_ROW).map((row, i) => (
        <div key={i} style={{ display: "flex", gap: space.md }}>
          {row.map((entry, j) =>
            entry ? (
              <MoreEntryCard key={entry.key} entry={entry} onPress={() => onPress(entry)} />
            ) : (
              // An empty place takes the card's padding and border, so flex gives it the card's width.
              <div key={`empty-${j}`} data-grid-filler style={{ flex: "1 1 0", minWidth: 0, padding: space.lg, border: "1px solid transparent" }} />
            ),
          )}
        </div>
      ))}
    </div>
  );
}

function SectionList({ section, onPress }: { section: MoreMenuSection; onPress: (entry: MoreMenuEntry) => void }) {
  const { colors, radius } = useTheme();
  return (
    <div style={{ border: `1px solid ${colors.border}`, borderRadius: radius.md, background: colors.bgElevated, overflow: "hidden" }}>
      {section.entries.map((entry, i) => (
        <MoreEntryRow key={entry.key} entry={entry} isLast={i === section.entries.length - 1} onPress={() => onPress(entry)} />
      ))}
    </div>
  );
}
