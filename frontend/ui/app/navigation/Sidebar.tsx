// The navigation column of wide windows.
import { useState } from "react";
import { useAuthSession } from "../../../data";
import { Avatar, bareButton, spokenName, BrandMark, font, HitSlop, IconButton, type IconGlyph, Kbd, PanelLeftClose, PanelLeftOpen, Plus, Search, Settings, singleLine, textStyle, Zap } from "../../kit";
import { useTheme } from "../../theme";
import { useBreakpoint } from "../../theme/breakpoint";
import { WorkspaceSwitcher } from "../header/WorkspaceSwitcher";
import { useAppRouter, useSegments } from "../routing";
import { useSidebarStore } from "./stores";
import type { SidebarItem } from "./tabsModel";

export interface SidebarProps {
  items: SidebarItem[];
  onOpenSearch: () => void;
  onOpenQuickCapture: () => void;
  onCreate?: () => void;
  /**
   * Why search and quick capture cannot open now (no single workspace): they then show as unavailable
   * and pressing them calls `onUnavailable` instead.
   */
  unavailable?: { reason: string; onPress: () => void };
}

interface RowProps {
  icon: IconGlyph;
  label: string;
  onPress: () => void;
  collapsed: boolean;
  active?: boolean;
  emphasised?: boolean;
  /** The shortcut shown at the row's end: its key cap's text ("Strg K") and its keys for assistive technology ("Control+K"). */
  shortcut?: { shown: string; keys: string };
  /** A count at the row's end; on the collapsed column a small one on the icon's corner. */
  badge?: number;
  role: "button" | "link";
  /** Why the row cannot do its work now: it is dimmed, says so as its tooltip, and is still pressable. */
  unavailableReason?: string;
}

function SidebarRow({ icon: Icon, label, onPress, collapsed, active = false, emphasised = false, shortcut, badge, role, unavailableReason }: RowProps) {
  const { colors, radius, type, space } = useTheme();
  const { isDesktop } = useBreakpoint();
  const [hovered, setHovered] = useState(false);
  const height = isDesktop ? 32 : 40;
  const strong = active || emphasised;
  return (
    <button
      type="button"
      role={role}
      className="rivo-focusable"
      // Named by what it shows, the key cap too (not drawn while collapsed); the count says what it counts.
      aria-label={spokenName(label, !collapsed && shortcut?.shown, badge !== undefined && `${badge} ungelesen`)}
      aria-keyshortcuts={shortcut?.keys}
      // Collapsed, the row shows only its icon: its name comes as the pointer's tooltip.
      title={unavailableReason ? (collapsed ? `${label}: ${unavailableReason}` : unavailableReason) : collapsed ? label : undefined}
      aria-disabled={unavailableReason ? true : undefined}
      aria-description={unavailableReason}
      aria-current={active ? "page" : undefined}
      onClick={onPress}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      style={{
        ...bareButton,
        display: "flex",
        alignItems: "center",
        justifyContent: collapsed ? "center" : "flex-start",
        gap: space.sm,
        height,
        paddingLeft: collapsed ? 0 : space.sm,
        paddingRight: collapsed ? 0 : space.sm,
        borderRadius: radius.sm,
        boxSizing: "border-box",
        width: "100%",
        background: active ? colors.bgElevated : hovered ? colors.border : "transparent",
        border: active ? `1px solid ${colors.border}` : "1px solid transparent",
        cursor: unavailableReason ? "default" : "pointer",
        opacity: unavailableReason ? 0.5 : 1,
      }}
    >
      {height < 44 && <HitSlop vertical={2} horizontal={0} border={1} />}
      <Icon size={16} color={strong ? colors.accent : colors.fgMuted} strokeWidth={active ? 2.25 : 1.75} aria-hidden="true" />
      {!collapsed && (
        <>
          <span style={{ ...textStyle(strong ? type.label : type.body), ...singleLine, color: colors.fg, flex: 1, textAlign: "left" }}>
            {label}
          </span>{" "}
          {shortcut && <Kbd keys={shortcut.shown} />}
          {badge !== undefined && <Badge count={badge} />}
        </>
      )}
      {collapsed && badge !== undefined && <Badge count={badge} onIcon />}
    </button>
  );
}

function Badge({ count, onIcon = false }: { count: number; onIcon?: boolean }) {
  const { colors, radius, type } = useTheme();
  return (
    <span
      data-testid="sidebar-badge"
      aria-hidden="true"
      style={{
        background: colors.accent,
        color: colors.accentFg,
        borderRadius: radius.pill,
        paddingLeft: 6,
        paddingRight: 6,
        minWidth: 20,
        boxSizing: "border-box",
        textAlign: "center",
        ...textStyle(type.caption),
        // On the collapsed column: small, on the icon's upper right corner.
        ...(onIcon
          ? { position: "absolute" as const, top: -2, right: 4, minWidth: 16, paddingLeft: 4, paddingRight: 4, fontSize: 10, lineHeight: "16px" }
          : {}),
      }}
    >
      {count}
    </span>
  );
}

export function Sidebar({ items, onOpenSearch, onOpenQuickCapture, onCreate, unavailable }: SidebarProps) {
  const { colors, space, type } = useTheme();
  const collapsed = useSidebarStore((s) => s.collapsed);
  const setCollapsed = useSidebarStore((s) => s.setCollapsed);
  const segments = useSegments();
  const router = useAppRouter();
  const { session } = useAuthSession();
  const email = session?.user.email ?? null;

  return (
    <nav
      aria-label="Seitenleiste"
      style={{
        width: collapsed ? 64 : 248,
        flexShrink: 0,
        boxSizing: "border-box",
        borderRight: `1px solid ${colors.border}`,
        background: colors.bgSunken,
        paddingTop: space.lg,
        paddingBottom: space.md,
        paddingLeft: space.sm,
        paddingRight: space.sm,
        display: "flex",
        flexDirection: "column",
        gap: space.lg,
        height: "100%",
      }}
    >
      <div
        style={{
          display: "flex",
          flexDirection: collapsed ? "column" : "row",
          alignItems: "center",
          gap: space.sm,
          paddingLeft: collapsed ? 0 : space.xs,
        }}
      >
        <BrandMark size={28} />
        {!collapsed && (
          <span style={{ ...textStyle(type.emphasis), letterSpacing: 0.5, color: colors.fg, flex: 1 }}>RIVO</span>
        )}
        <IconButton
          icon={collapsed ? PanelLeftOpen : PanelLeftClose}
          variant="ghost"
          size={28}
          accessibilityLabel={collapsed ? "Seitenleiste ausklappen" : "Seitenleiste einklappen"}
          onPress={() => setCollapsed(!collapsed)}
        />
      </div>
      {!collapsed && <WorkspaceSwitcher variant="sidebar" />}
      <div style={{ display: "flex", flexDirection: "column", gap: 2 }}>
        {onCreate && (
          <SidebarRow icon={Plus} label="Neu anlegen" emphasised collapsed={collapsed} onPress={onCreate} role="button" shortcut={{ shown: "N", keys: "N" }} />
        )}
        <SidebarRow
          icon={Search}
          label="Suchen"
          collapsed={collapsed}
          onPress={unavailable?.onPress ?? onOpenSearch}
          role="button"
          shortcut={{ shown: "Strg K", keys: "Control+K" }}
          unavailableReason={unavailable?.reason}
        />
        <SidebarRow
          icon={Zap}
          label="Schnellerfassung"
          collapsed={collapsed}
          onPress={unavailable?.onPress ?? onOpenQuickCapture}
          role="button"
          shortcut={{ shown: "Strg J", keys: "Control+J" }}
          unavailableReason={unavailable?.reason}
        />
      </div>
      <div style={{ display: "flex", flexDirection: "column", gap: 2, flex: 1, minHeight: 0, overflowY: "auto" }}>
        {!collapsed && (
          <span style={{ ...font("500", type.caption.fontSize), color: colors.fgMuted, paddingLeft: space.sm, marginBottom: 2 }}>
            Arbeitsbereich
          </span>
        )}
        {items.map((item) => (
          <SidebarRow
            key={item.key}
            icon={item.icon}
            label={item.label}
            collapsed={collapsed}
            active={segments.includes(item.key)}
            onPress={() => router.push(item.href)}
            role="link"
            badge={item.badge}
          />
        ))}
      </div>
      <div
        style={{
          borderTop: `1px solid ${colors.border}`,
          paddingTop: space.md,
          display: "flex",
          flexDirection: collapsed ? "column" : "row",
          alignItems: "center",
          gap: space.sm,
        }}
      >
        <Avatar name={email ?? ""} size={28} />
        {!collapsed && (
          <span style={{ ...textStyle(type.label), ...singleLine, color: colors.fg, flex: 1 }}>{email ?? "Angemeldet"}</span>
        )}
        <IconButton
          icon={Settings}
          variant="ghost"
          size={28}
          accessibilityLabel="Einstellungen"
          onPress={() => router.push("/(app)/(tabs)/mehr/einstellungen")}
        />
      </div>
    </nav>
  );
}
