import { useRef, type ReactNode } from "react";
import { useTheme } from "../theme/useTheme";
import { bareButton, singleLine } from "./style";
import { usePressState } from "./usePressState";
import { useShownText } from "./useShownText";

export interface ListItemProps {
  title: string;
  subtitle?: string;
  leading?: ReactNode;
  trailing?: ReactNode;
  onPress?: () => void;
  accessibilityLabel?: string;
  /** An option of a list box (`useListBox`): not a stop of its own for Tab; the list holds the focus. */
  option?: ListItemOption;
}

export interface ListItemOption {
  id: string;
  selected: boolean;
  /** Pointed at by the list's keys: ringed while the list shows its keyboard focus. */
  active: boolean;
}

export function ListItem({ title, subtitle, leading, trailing, onPress, accessibilityLabel, option }: ListItemProps) {
  const { colors, space } = useTheme();
  const { pressed, handlers } = usePressState(Boolean(onPress));
  // By default the row is named by all it shows, in its order.
  const ref = useRef<HTMLButtonElement>(null);
  const shown = useShownText(ref);
  const content = (
    <>
      {leading}{" "}
      <div style={{ display: "flex", flexDirection: "column", gap: 2, flex: 1, minWidth: 0 }}>
        <span style={{ ...singleLine, fontSize: 14, lineHeight: "20px", color: colors.fg }}>{title}</span>{" "}
        {subtitle ? <span style={{ ...singleLine, fontSize: 12, lineHeight: "16px", color: colors.fgMuted }}>{subtitle}</span> : null}
      </div>{" "}
      {trailing}
    </>
  );
  const frame = {
    display: "flex",
    flexDirection: "row" as const,
    alignItems: "center",
    gap: space.md,
    minHeight: 48,
    padding: `${space.md}px ${space.lg}px`,
    borderBottom: `1px solid ${colors.border}`,
    boxSizing: "border-box" as const,
    width: "100%",
  };
  if (!onPress) return <div style={frame}>{content}</div>;
  return (
    <button
      ref={ref}
      type="button"
      className={option ? "rivo-option" : "rivo-focusable"}
      aria-label={accessibilityLabel ?? (shown || title)}
      {...(option && { id: option.id, role: "option", "aria-selected": option.selected, tabIndex: -1, "data-active": option.active })}
      onClick={onPress}
      {...handlers}
      style={{ ...bareButton, ...frame, opacity: pressed ? 0.7 : 1 }}
    >
      {content}
    </button>
  );
}
