import { useBreakpoint } from "../theme/breakpoint";
import { textOnTint } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import { ChevronDown } from "./icons";
import { bareButton, singleLine, textStyle } from "./style";
import { usePressState } from "./usePressState";

export function FilterChip({ label, active, onPress }: { label: string; active: boolean; onPress?: () => void }) {
  const { colors, radius, type } = useTheme();
  const { isDesktop } = useBreakpoint();
  const { hovered, handlers } = usePressState();
  const borderColor = active ? colors.accent : hovered ? colors.fgMuted : colors.border;
  const content = active ? textOnTint(colors.accent, "14", colors) : colors.fgMuted;
  return (
    <button
      type="button"
      aria-pressed={active}
      className="rivo-focusable"
      onClick={onPress}
      {...handlers}
      style={{
        ...bareButton,
        display: "inline-flex",
        alignItems: "center",
        gap: 4,
        height: isDesktop ? 28 : 36,
        paddingLeft: 12,
        paddingRight: 8,
        borderRadius: radius.sm,
        border: `1px ${active ? "solid" : "dashed"} ${borderColor}`,
        background: active ? colors.accent + "14" : "transparent",
        maxWidth: "100%",
      }}
    >
      <span style={{ ...textStyle(type.label), ...singleLine, color: content }}>{label}</span>
      <ChevronDown size={14} color={content} aria-hidden="true" />
    </button>
  );
}
