// One row of the home screen's lists: a button (or plain row) with an optional leading part, a title
// and a subtitle of one line each, and a trailing part; rows are parted by lines, the last without.
import { useRef, type ReactNode } from "react";
import { bareButton, singleLine, textStyle, usePressState, useShownText } from "../../ui/kit";
import { useTheme } from "../../ui/theme";

export interface AgendaRowProps {
  title: string;
  subtitle?: ReactNode;
  leading?: ReactNode;
  trailing?: ReactNode;
  /** A narrow accent stripe at the left edge. */
  stripe?: boolean;
  isLast: boolean;
  onPress?: () => void;
}

export function AgendaRow({ title, subtitle, leading, trailing, stripe = false, isLast, onPress }: AgendaRowProps) {
  const { colors, space, type } = useTheme();
  const { hovered, pressed, handlers } = usePressState(Boolean(onPress));
  // Named by all the row shows, in its order.
  const ref = useRef<HTMLButtonElement>(null);
  const name = useShownText(ref);
  const frame = {
    display: "flex",
    alignItems: "center",
    gap: space.md,
    width: "100%",
    minHeight: 48,
    padding: `${space.sm + 2}px ${space.lg}px`,
    boxSizing: "border-box" as const,
    borderBottom: isLast ? "none" : `1px solid ${colors.border}`,
    background: hovered || pressed ? colors.bgSunken : "transparent",
    position: "relative" as const,
    textAlign: "left" as const,
  };
  const content = (
    <>
      {stripe && (
        <span aria-hidden="true" style={{ position: "absolute", left: 0, top: 8, bottom: 8, width: 3, borderRadius: 2, background: colors.accent }} />
      )}
      {leading}{" "}
      <span style={{ display: "flex", flexDirection: "column", gap: 2, flex: 1, minWidth: 0 }}>
        <span style={{ ...textStyle(type.label), ...singleLine, color: colors.fg }}>{title}</span>{" "}
        {subtitle !== undefined && subtitle !== null && subtitle !== "" && (
          <span style={{ ...textStyle(type.caption), ...singleLine, color: colors.fgMuted }}>{subtitle}</span>
        )}
      </span>{" "}
      {trailing !== undefined && <span style={{ display: "flex", flexShrink: 0 }}>{trailing}</span>}
    </>
  );
  if (!onPress) return <div style={frame}>{content}</div>;
  return (
    <button ref={ref} type="button" className="rivo-focusable" aria-label={name || title} onClick={onPress} {...handlers} style={{ ...bareButton, ...frame }}>
      {content}
    </button>
  );
}
