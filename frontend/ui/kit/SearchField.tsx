import type { CSSProperties } from "react";
import { useBreakpoint } from "../theme/breakpoint";
import { fontFamily } from "../theme/tokens";
import { useTheme } from "../theme/useTheme";
import { HitSlop } from "./HitSlop";
import { Search, X } from "./icons";
import { bareButton, family } from "./style";
import "./kit.css";

export interface SearchFieldProps {
  value: string;
  onChangeText: (text: string) => void;
  placeholder?: string;
  width?: number;
  flex?: boolean;
  /** The field's accessible name; the placeholder by default. */
  accessibilityLabel?: string;
}

export function SearchField({ value, onChangeText, placeholder, width, flex = false, accessibilityLabel }: SearchFieldProps) {
  const { colors, radius } = useTheme();
  const { isDesktop } = useBreakpoint();
  // `flex` takes the rest of a row's width; the height stays the kit's in any container.
  const sizing: CSSProperties = flex ? { flex: "1 1 0px", minWidth: 0 } : width !== undefined ? { width, alignSelf: "flex-start" } : { alignSelf: "stretch" };
  return (
    <div
      className="rivo-field-box"
      style={{
        display: "flex",
        alignItems: "center",
        gap: 8,
        height: isDesktop ? 32 : 44,
        minHeight: isDesktop ? 32 : 44,
        flexShrink: 0,
        paddingLeft: 10,
        paddingRight: 10,
        boxSizing: "border-box",
        borderRadius: radius.sm,
        border: `1px solid ${colors.border}`,
        background: colors.bgSunken,
        ...sizing,
      }}
    >
      <Search size={15} color={colors.fgMuted} aria-hidden="true" />
      <input
        type="text"
        className="rivo-input"
        value={value}
        onChange={(e) => onChangeText(e.target.value)}
        placeholder={placeholder}
        aria-label={accessibilityLabel ?? placeholder}
        autoCapitalize="off"
        autoCorrect="off"
        spellCheck={false}
        style={
          {
            flex: 1,
            minWidth: 0,
            border: "none",
            outline: "none",
            background: "transparent",
            padding: 0,
            color: colors.fg,
            fontSize: 14,
            fontFamily: family(fontFamily.regular),
            "--rivo-placeholder": colors.fgMuted,
          } as CSSProperties
        }
      />
      {value !== "" && (
        <button
          type="button"
          aria-label="Suche leeren"
          onClick={() => onChangeText("")}
          style={{ ...bareButton, display: "flex", alignItems: "center" }}
        >
          <HitSlop vertical={8} horizontal={8} />
          <X size={14} color={colors.fgMuted} aria-hidden="true" />
        </button>
      )}
    </div>
  );
}
