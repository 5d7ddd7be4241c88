import { useTheme } from "../theme/useTheme";
import { Plus } from "./icons";
import { bareButton, boxShadow } from "./style";

export interface FabProps {
  onPress?: () => void;
  bottomOffset?: number;
}

/** The round floating create button of the narrow layout. */
export function Fab({ onPress, bottomOffset = 24 }: FabProps) {
  const { colors, shadow } = useTheme();
  return (
    <button
      type="button"
      className="rivo-focusable"
      aria-label="Neu anlegen"
      onClick={onPress}
      style={{
        ...bareButton,
        position: "absolute",
        right: 20,
        bottom: bottomOffset,
        width: 56,
        height: 56,
        borderRadius: 28,
        background: colors.accent,
        boxShadow: boxShadow(shadow.md),
        display: "flex",
        alignItems: "center",
        justifyContent: "center",
      }}
    >
      <Plus size={24} strokeWidth={2.5} color={colors.accentFg} aria-hidden="true" />
    </button>
  );
}
