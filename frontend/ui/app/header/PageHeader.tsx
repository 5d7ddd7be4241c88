// The title bar at the top of every page.
import type { ReactNode } from "react";
import { ArrowLeft, IconButton, singleLine, textStyle } from "../../kit";
import { useTheme } from "../../theme";
import { useBreakpoint, usePagePadding } from "../../theme/breakpoint";
import { WorkspaceSwitcher } from "./WorkspaceSwitcher";

export interface PageHeaderProps {
  title: string;
  subtitle?: string;
  actions?: ReactNode;
  toolbar?: ReactNode;
  onBack?: () => void;
  hideWorkspaceSwitcher?: boolean;
}

export function PageHeader({ title, subtitle, actions, toolbar, onBack, hideWorkspaceSwitcher = false }: PageHeaderProps) {
  const { colors, space, type } = useTheme();
  const { isDesktop } = useBreakpoint();
  const padding = usePagePadding();
  const showSwitcher = !isDesktop && !hideWorkspaceSwitcher;
  return (
    <header
      style={{
        paddingLeft: padding,
        paddingRight: padding,
        paddingTop: isDesktop ? space.xl : space.md,
        paddingBottom: space.md,
        display: "flex",
        flexDirection: "column",
        gap: space.md,
        borderBottom: isDesktop ? `1px solid ${colors.border}` : "none",
      }}
    >
      {/* The subtitle runs below the title across the whole row, under the actions too, so a long
          one ("KW 51 · 14.–20. Dezember 2026 · 19 Termine") is not cut where the actions stand. */}
      <div style={{ display: "grid", gridTemplateColumns: "minmax(0, 1fr) auto", columnGap: space.md, rowGap: 2, alignItems: "center" }}>
        <div style={{ display: "flex", alignItems: "center", gap: space.sm, minWidth: 0, minHeight: 32 }}>
          {onBack && <IconButton icon={ArrowLeft} variant="ghost" size={32} accessibilityLabel="Zurück" onPress={onBack} />}
          <h1 style={{ ...textStyle(type.title), ...singleLine, color: colors.fg, margin: 0, minWidth: 0 }}>
            {title}
          </h1>
        </div>
        <div style={{ display: "flex", alignItems: "center", gap: space.sm, flexShrink: 0 }}>
          {actions}
          {showSwitcher && <WorkspaceSwitcher />}
        </div>
        {subtitle && (
          // It wraps rather than ending in "…": at phone width a sentence ("Findet neue Firmen, die zu
          // deinen Kriterien passen") does not fit one line.
          <span style={{ ...textStyle(type.body), color: colors.fgMuted, gridColumn: "1 / -1", minWidth: 0, paddingLeft: onBack ? 32 + space.sm : 0 }}>
            {subtitle}
          </span>
        )}
      </div>
      {toolbar}
    </header>
  );
}
