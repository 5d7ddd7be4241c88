import { useState, type CSSProperties, type ReactNode } from "react";
import { useTheme } from "../theme/useTheme";
import { useKeyboardScrollable } from "./useKeyboardScrollable";

export interface ScreenProps {
  children?: ReactNode;
  scroll?: boolean;
  style?: CSSProperties;
  /** A pull-to-refresh element shown above the scrolling content. */
  refreshControl?: ReactNode;
  /** The page's main landmark, for a page outside the app's frames (which hold the one `main`). */
  main?: boolean;
}

/** The outer container of every page; keeps clear of the top, left and right safe-area insets. */
export function Screen({ children, scroll = false, style, refreshControl, main = false }: ScreenProps) {
  const Frame = main ? "main" : "div";
  const { colors } = useTheme();
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  useKeyboardScrollable(scroller);
  const frame: CSSProperties = {
    flex: 1,
    display: "flex",
    flexDirection: "column",
    minHeight: 0,
    minWidth: 0,
    height: "100%",
    boxSizing: "border-box",
    background: colors.bg,
    color: colors.fg,
    paddingTop: "env(safe-area-inset-top, 0px)",
    paddingLeft: "env(safe-area-inset-left, 0px)",
    paddingRight: "env(safe-area-inset-right, 0px)",
  };
  if (!scroll) {
    return (
      <Frame style={frame}>
        <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0, ...style }}>{children}</div>
      </Frame>
    );
  }
  return (
    <Frame style={frame}>
      <div ref={setScroller} className="rivo-scroller" style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
        {refreshControl}
        <div style={{ display: "flex", flexDirection: "column", minHeight: "100%", ...style }}>{children}</div>
      </div>
    </Frame>
  );
}
