// The title bar at the top of every page.
import type { ReactNode } from "react";
import { ArrowLeft, IconButton } from "../../kit";
import { singleLine, textStyle } from "../../kit/style";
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
      <div style={{ display: "flex", alignItems: "center", justifyContent: "space-between", gap: space.md, minHeight: 32 }}>
        <div style={{ display: "flex", alignItems: "center", gap: space.sm, minWidth: 0, flexShrink: 1 }}>
          {onBack && <IconButton icon={ArrowLeft} variant="ghost" size={32} accessibilityLabel="Zurück" onPress={onBack} />}
          <div style={{ display: "flex", flexDirection: "column", gap: 2, minWidth: 0 }}>
            <h1 role="heading" style={{ ...textStyle(type.title), ...singleLine, color: colors.fg, margin: 0 }}>
              {title}
            </h1>
            {subtitle && <span style={{ ...textStyle(type.body), ...singleLine, color: colors.fgMuted }}>{subtitle}</span>}
          </div>
        </div>
        <div style={{ display: "flex", alignItems: "center", gap: space.sm, flexShrink: 0 }}>
          {actions}
          {showSwitcher && <WorkspaceSwitcher />}
        </div>
      </div>
      {toolbar}
    </header>
  );
}
