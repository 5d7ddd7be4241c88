import { useTheme } from "../theme/useTheme";
import { Button } from "./Button";
import type { IconGlyph } from "./icons";
import { textStyle } from "./style";

export interface EmptyStateProps {
  title: string;
  description?: string;
  actionLabel?: string;
  onAction?: () => void;
  icon?: IconGlyph;
  compact?: boolean;
}

export function EmptyState({ title, description, actionLabel, onAction, icon: Icon, compact = false }: EmptyStateProps) {
  const { colors, radius, space, type } = useTheme();
  return (
    <div
      style={{
        display: "flex",
        flexDirection: "column",
        alignItems: "center",
        justifyContent: "center",
        gap: space.sm,
        padding: compact ? space.lg : space.xl,
        flex: compact ? undefined : 1,
        boxSizing: "border-box",
      }}
    >
      {Icon && (
        <div
          style={{
            width: 40,
            height: 40,
            boxSizing: "border-box",
            borderRadius: radius.md,
            background: colors.bgSunken,
            border: `1px solid ${colors.border}`,
            marginBottom: 4,
            display: "flex",
            alignItems: "center",
            justifyContent: "center",
          }}
        >
          <Icon size={18} color={colors.fgMuted} aria-hidden="true" />
        </div>
      )}
      <div style={{ ...textStyle(type.emphasis), color: colors.fg, textAlign: "center" }}>{title}</div>
      {description && (
        <div style={{ ...textStyle(type.body), color: colors.fgMuted, textAlign: "center", maxWidth: 420 }}>{description}</div>
      )}
      {actionLabel && onAction && (
        <div style={{ marginTop: 8 }}>
          <Button label={actionLabel} onPress={onAction} variant="secondary" size="sm" />
        </div>
      )}
    </div>
  );
}
