import type { CSSProperties } from "react";
import { useBreakpoint } from "../theme/breakpoint";
import { useTheme } from "../theme/useTheme";
import type { ThemeColors } from "../theme/tokens";
import { controlOutline, useTextShades, type TextShades } from "../theme/textShades";
import { HitSlop } from "./HitSlop";
import type { IconGlyph } from "./icons";
import { Spinner } from "./Spinner";
import { bareButton, font } from "./style";
import { usePressState } from "./usePressState";

export type ButtonVariant = "primary" | "secondary" | "ghost" | "danger" | "dangerGhost";

export interface ButtonProps {
  label: string;
  onPress?: () => void;
  variant?: ButtonVariant;
  disabled?: boolean;
  loading?: boolean;
  accessibilityLabel?: string;
  icon?: IconGlyph;
  size?: "md" | "sm";
  style?: CSSProperties;
}

interface VariantColors {
  fill: string;
  hoverFill: string;
  content: string;
  border?: string;
}

function variantColors(variant: ButtonVariant, c: ThemeColors, text: TextShades): VariantColors {
  switch (variant) {
    case "secondary":
      // Where sunken and raised surfaces share one colour, the fill alone shows no button.
      return { fill: c.bgSunken, hoverFill: c.border, content: c.fg, border: controlOutline(c) };
    case "ghost":
      return { fill: "transparent", hoverFill: c.bgSunken, content: text.accentText, border: c.border };
    case "danger":
      return { fill: c.danger, hoverFill: c.danger, content: c.accentFg };
    case "dangerGhost":
      return { fill: "transparent", hoverFill: c.danger + "0F", content: text.dangerText, border: c.danger + "55" };
    case "primary":
    default:
      return { fill: c.accent, hoverFill: c.accent, content: c.accentFg };
  }
}

export function Button({
  label,
  onPress,
  variant = "primary",
  disabled = false,
  loading = false,
  accessibilityLabel,
  icon: Icon,
  size = "md",
  style,
}: ButtonProps) {
  const { colors, space, radius } = useTheme();
  const { isDesktop } = useBreakpoint();
  const inactive = disabled || loading;
  const { hovered, pressed, handlers } = usePressState(!inactive);
  const v = variantColors(variant, colors, useTextShades());
  const opacity = inactive ? 0.5 : pressed ? 0.85 : hovered ? 0.92 : 1;
  const compact = isDesktop || size === "sm";

  return (
    <button
      type="button"
      className="rivo-focusable"
      aria-label={accessibilityLabel ?? label}
      aria-busy={loading || undefined}
      disabled={inactive}
      onClick={inactive ? undefined : onPress}
      {...handlers}
      style={{
        ...bareButton,
        display: "flex",
        flexDirection: "row",
        alignItems: "center",
        justifyContent: "center",
        gap: 6,
        minHeight: compact ? 32 : 40,
        paddingLeft: size === "sm" ? space.md : space.lg,
        paddingRight: size === "sm" ? space.md : space.lg,
        borderRadius: radius.sm,
        background: hovered ? v.hoverFill : v.fill,
        border: v.border ? `1px solid ${v.border}` : "none",
        color: v.content,
        opacity,
        cursor: inactive ? "default" : "pointer",
        ...style,
      }}
    >
      {!isDesktop && <HitSlop vertical={4} horizontal={2} border={v.border ? 1 : 0} />}
      {loading ? (
        <Spinner color={v.content} />
      ) : (
        <>
          {Icon && <Icon size={16} strokeWidth={2} color={v.content} aria-hidden="true" />}
          <span style={{ ...font("500", 14), lineHeight: "20px" }}>{label}</span>
        </>
      )}
    </button>
  );
}
