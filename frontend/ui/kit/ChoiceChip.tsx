import { useBreakpoint } from "../theme/breakpoint";
import { textOnTint } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import { Check } from "./icons";
import { bareButton, textStyle } from "./style";
import { usePressState } from "./usePressState";

export function ChoiceChip({ label, selected, onPress }: { label: string; selected: boolean; onPress?: () => void }) {
  const { colors, radius, space, type } = useTheme();
  const { isDesktop } = useBreakpoint();
  const { hovered, pressed, handlers } = usePressState();
  const border = selected ? colors.accent : hovered ? colors.fgMuted : colors.border;
  const selectedText = textOnTint(colors.accent, "14", colors);
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={selected}
      aria-label={label}
      className="rivo-focusable"
      onClick={onPress}
      {...handlers}
      style={{
        ...bareButton,
        display: "inline-flex",
        alignItems: "center",
        gap: 4,
        height: isDesktop ? 28 : 36,
        paddingLeft: space.md,
        paddingRight: space.md,
        borderRadius: radius.pill,
        border: `1px solid ${border}`,
        background: selected ? colors.accent + "14" : colors.bgElevated,
        opacity: pressed ? 0.8 : 1,
      }}
    >
      {selected && <Check size={14} color={selectedText} aria-hidden="true" />}
      <span style={{ ...textStyle(type.label), color: selected ? selectedText : colors.fg, whiteSpace: "nowrap" }}>{label}</span>
    </button>
  );
}
