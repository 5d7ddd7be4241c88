import { useTheme } from "../theme/useTheme";
import { HitSlop } from "./HitSlop";
import type { IconGlyph } from "./icons";
import { bareButton } from "./style";
import { usePressState } from "./usePressState";

export interface IconButtonProps {
  icon: IconGlyph;
  onPress?: () => void;
  accessibilityLabel: string;
  variant?: "outline" | "ghost" | "primary";
  size?: number;
  disabled?: boolean;
  active?: boolean;
}

/** The touch margin that makes a small button 40 × 40 to the touch. */
export function iconButtonHitSlop(size: number): number {
  return size < 40 ? (40 - size) / 2 : 0;
}

export function IconButton({
  icon: Icon,
  onPress,
  accessibilityLabel,
  variant = "outline",
  size = 32,
  disabled = false,
  active = false,
}: IconButtonProps) {
  const { colors, radius } = useTheme();
  const { hovered, pressed, handlers } = usePressState(!disabled);
  const primary = variant === "primary";
  const fill = primary
    ? colors.accent
    : active
      ? colors.accent + "14"
      : hovered || pressed
        ? colors.bgSunken
        : "transparent";
  const iconColor = primary ? colors.accentFg : active ? colors.accent : colors.fgMuted;
  const slop = iconButtonHitSlop(size);
  return (
    <button
      type="button"
      className="rivo-focusable"
      aria-label={accessibilityLabel}
      aria-pressed={active}
      disabled={disabled}
      onClick={disabled ? undefined : onPress}
      {...handlers}
      style={{
        ...bareButton,
        width: size,
        height: size,
        flexShrink: 0,
        display: "flex",
        alignItems: "center",
        justifyContent: "center",
        borderRadius: radius.sm,
        border: variant === "outline" ? `1px solid ${colors.border}` : "none",
        background: fill,
        opacity: disabled ? 0.5 : primary && pressed ? 0.85 : 1,
        cursor: disabled ? "default" : "pointer",
      }}
    >
      <HitSlop vertical={slop} horizontal={slop} border={variant === "outline" ? 1 : 0} />
      <Icon size={Math.round(size / 2)} strokeWidth={1.75} color={iconColor} aria-hidden="true" />
    </button>
  );
}
