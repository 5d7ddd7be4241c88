import { useBreakpoint } from "../theme/breakpoint";
import { useTheme } from "../theme/useTheme";
import type { IconGlyph } from "./icons";
import { spokenName } from "./spokenName";
import { bareButton, singleLine, textStyle } from "./style";
import { toneColor, type Tone } from "./tone";
import { usePressState } from "./usePressState";

export interface StatCardProps {
  icon?: IconGlyph;
  label: string;
  value: string | number;
  tone?: Tone;
  hint?: string;
  onPress?: () => void;
}

export function StatCard({ icon: Icon, label, value, tone = "neutral", hint, onPress }: StatCardProps) {
  const { colors, radius, space, type } = useTheme();
  const { isDesktop } = useBreakpoint();
  const { hovered, pressed, handlers } = usePressState(Boolean(onPress));
  const color = toneColor(tone, colors);
  const frame = {
    flex: "1 1 0",
    minWidth: 160,
    display: "flex",
    flexDirection: "column" as const,
    background: colors.bgElevated,
    borderRadius: radius.md,
    border: `1px solid ${onPress && hovered ? colors.fgMuted : colors.border}`,
    padding: isDesktop ? space.lg : space.md,
    gap: isDesktop ? space.md : space.sm,
    opacity: pressed ? 0.85 : 1,
    boxSizing: "border-box" as const,
    textAlign: "left" as const,
  };
  const content = (
    <>
      <div style={{ display: "flex", alignItems: "center", gap: 8 }}>
        <div
          style={{
            width: 28,
            height: 28,
            flexShrink: 0,
            borderRadius: radius.sm,
            background: color + "1A",
            display: "flex",
            alignItems: "center",
            justifyContent: "center",
          }}
        >
          {Icon && <Icon size={15} strokeWidth={2} color={color} aria-hidden="true" />}
        </div>
        <span
          style={{
            ...textStyle(type.label),
            color: colors.fgMuted,
            flex: 1,
            minWidth: 0,
            display: "-webkit-box",
            WebkitLineClamp: 2,
            WebkitBoxOrient: "vertical",
            overflow: "hidden",
          }}
        >
          {label}
        </span>
      </div>{" "}
      {/* At the foot, so the values of a row line up when one label takes two lines. */}
      <div style={{ display: "flex", flexDirection: "column", gap: 2, marginTop: "auto" }}>
        <span style={{ ...textStyle(type.display), color: colors.fg }}>{value}</span>{" "}
        {hint && <span style={{ ...singleLine, fontSize: 12, lineHeight: "16px", color: colors.fgMuted }}>{hint}</span>}
      </div>
    </>
  );
  const label11y = spokenName(`${label}: ${value}`, hint);
  if (!onPress) {
    return (
      <div role="group" aria-label={label11y} style={frame}>
        {content}
      </div>
    );
  }
  return (
    <button type="button" className="rivo-focusable" aria-label={label11y} onClick={onPress} {...handlers} style={{ ...bareButton, ...frame }}>
      {content}
    </button>
  );
}
