import { useBreakpoint } from "../theme/breakpoint";
import { controlOutline } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import type { IconGlyph } from "./icons";
import { bareButton, boxShadow, textStyle } from "./style";

export interface SegmentedOption {
  value: string;
  label: string;
  icon?: IconGlyph;
}

export interface SegmentedProps {
  options: SegmentedOption[];
  value: string;
  onChange: (value: string) => void;
  fit?: boolean;
}

export function Segmented({ options, value, onChange, fit = false }: SegmentedProps) {
  const { colors, radius, space, type, shadow } = useTheme();
  const { isDesktop } = useBreakpoint();
  const outline = controlOutline(colors);
  return (
    <div
      role="group"
      style={{
        display: "flex",
        flexDirection: "row",
        background: colors.bgSunken,
        borderRadius: radius.md,
        border: `1px solid ${colors.border}`,
        padding: 2,
        gap: 2,
        boxSizing: "border-box",
        alignSelf: fit ? "flex-start" : "stretch",
        width: fit ? "fit-content" : undefined,
      }}
    >
      {options.map(({ value: optionValue, label, icon: Icon }) => {
        const selected = optionValue === value;
        const color = selected ? colors.fg : colors.fgMuted;
        return (
          <button
            key={optionValue}
            type="button"
            className="rivo-focusable"
            aria-pressed={selected}
            onClick={() => onChange(optionValue)}
            style={{
              ...bareButton,
              flex: fit ? "0 0 auto" : "1 1 0",
              minWidth: 0,
              minHeight: isDesktop ? 28 : 44,
              paddingLeft: space.md,
              paddingRight: space.md,
              display: "flex",
              alignItems: "center",
              justifyContent: "center",
              gap: 6,
              borderRadius: radius.sm,
              background: selected ? colors.bgElevated : "transparent",
              // Where the track and the raised segment share one colour, the segment gets an outline.
              boxShadow: selected
                ? [boxShadow(shadow.sm), ...(outline ? [`inset 0 0 0 1px ${outline}`] : [])].join(", ")
                : "none",
              color,
            }}
          >
            {Icon && <Icon size={14} color={color} aria-hidden="true" />}
            <span style={{ ...textStyle(type.label), whiteSpace: "nowrap" }}>{label}</span>
          </button>
        );
      })}
    </div>
  );
}
