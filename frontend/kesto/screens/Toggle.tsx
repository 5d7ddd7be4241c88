// An on/off switch with its label in one row, as the prospecting sheets use it.
import { bareButton, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";

export function Toggle({ label, value, onChange }: { label: string; value: boolean; onChange: (value: boolean) => void }) {
  const { colors, space, type, motion } = useTheme();
  return (
    <button
      type="button"
      role="switch"
      aria-checked={value}
      onClick={() => onChange(!value)}
      style={{
        ...bareButton,
        display: "flex",
        alignItems: "center",
        justifyContent: "space-between",
        gap: space.md,
        width: "100%",
        minHeight: 44,
        textAlign: "left",
      }}
    >
      <span style={{ ...textStyle(type.body), color: colors.fg }}>{label}</span>
      <span
        aria-hidden
        style={{
          flexShrink: 0,
          width: 40,
          height: 24,
          borderRadius: 12,
          background: value ? colors.accent : colors.bgSunken,
          border: `1px solid ${value ? colors.accent : colors.borderStrong}`,
          position: "relative",
          transition: `background ${motion.fast}ms`,
          boxSizing: "border-box",
        }}
      >
        <span
          style={{
            position: "absolute",
            top: 2,
            left: value ? 18 : 2,
            width: 18,
            height: 18,
            borderRadius: 9,
            background: value ? colors.accentFg : colors.fgMuted,
            transition: `left ${motion.fast}ms`,
          }}
        />
      </span>
    </button>
  );
}
