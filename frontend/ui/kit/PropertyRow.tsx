import { useRef, type ReactNode } from "react";
import { useTheme } from "../theme/useTheme";
import { ChevronDown, type IconGlyph } from "./icons";
import { bareButton, font, singleLine } from "./style";
import { usePressState } from "./usePressState";
import { useShownText } from "./useShownText";

export interface PropertyRowProps {
  icon?: IconGlyph;
  label: string;
  value?: ReactNode;
  onPress?: () => void;
  isLast?: boolean;
  /** What an element value shows, as text, for the row's name ("Stufe: Qualifiziert"); by default read from it. */
  valueText?: string;
}

export function PropertyRow({ icon: Icon, label, value, onPress, isLast = false, valueText }: PropertyRowProps) {
  const { colors, space } = useTheme();
  const { hovered, pressed, handlers } = usePressState(Boolean(onPress));
  const textValue = typeof value === "string" || typeof value === "number";
  // The row is named by its label and what its value shows, so "Stufe" says which stage it is.
  const valueRef = useRef<HTMLSpanElement>(null);
  const drawn = useShownText(valueRef);
  const shown = textValue ? String(value) : (valueText?.trim() ?? drawn);
  const a11yLabel = shown ? `${label}: ${shown}` : label;
  const content = (
    <>
      <span style={{ display: "flex", alignItems: "center", gap: 8, width: 120, flexShrink: 0 }}>
        {Icon && <Icon size={15} color={colors.fgMuted} aria-hidden="true" />}
        <span style={{ ...singleLine, fontSize: 13, lineHeight: "18px", color: colors.fgMuted }}>{label}</span>
      </span>{" "}
      <span ref={valueRef} style={{ flex: 1, minWidth: 0, display: "flex", alignItems: "center" }}>
        {textValue ? <span style={{ ...singleLine, ...font("500", 14), lineHeight: "20px", color: colors.fg }}>{value}</span> : value}
      </span>
      {onPress && <ChevronDown size={14} color={colors.fgMuted} aria-hidden="true" />}
    </>
  );
  const frame = {
    display: "flex",
    flexDirection: "row" as const,
    alignItems: "center",
    gap: space.md,
    minHeight: 44,
    paddingLeft: space.md,
    paddingRight: space.md,
    borderBottom: isLast ? "none" : `1px solid ${colors.border}`,
    boxSizing: "border-box" as const,
    width: "100%",
  };
  if (!onPress) {
    return (
      <div role="group" aria-label={a11yLabel} style={frame}>
        {content}
      </div>
    );
  }
  return (
    <button
      type="button"
      className="rivo-focusable"
      aria-label={a11yLabel}
      onClick={onPress}
      {...handlers}
      style={{ ...bareButton, ...frame, background: hovered || pressed ? colors.bgSunken : "transparent" }}
    >
      {content}
    </button>
  );
}
