import { useRef, type CSSProperties, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { useLayer } from "../layers/useLayer";
import { useBreakpoint } from "../theme/breakpoint";
import { useTheme } from "../theme/useTheme";
import { boxShadow } from "./style";
import "./kit.css";

export interface SheetProps {
  visible: boolean;
  onClose: () => void;
  maxHeightPercent?: number;
  style?: CSSProperties;
  children?: ReactNode;
  /** Accessible name of the panel. */
  accessibilityLabel?: string;
}

export const OVERLAY_Z_INDEX = 1000;

/** The height limit of a sheet in percent of the window: at most 85 % on desktop. */
export function sheetMaxHeightPercent(maxHeightPercent: number, isDesktop: boolean): number {
  return isDesktop ? Math.min(maxHeightPercent, 85) : maxHeightPercent;
}

/**
 * The modal panel of every sheet: a centred panel on desktop, a bottom sheet on narrow windows.
 * Shown exactly while `visible`; the backdrop and Escape ask the caller to close it.
 */
export function Sheet({ visible, onClose, maxHeightPercent = 90, style, children, accessibilityLabel }: SheetProps) {
  const { colors, radius, shadow } = useTheme();
  const { isDesktop } = useBreakpoint();
  const panelRef = useRef<HTMLDivElement>(null);
  useLayer({ active: visible, kind: "overlay", onEscape: onClose, containerRef: panelRef });
  if (!visible) return null;

  const maxHeight = `${sheetMaxHeightPercent(maxHeightPercent, isDesktop)}vh`;
  const panel: CSSProperties = isDesktop
    ? {
        position: "relative",
        display: "flex",
        flexDirection: "column",
        width: "100%",
        maxWidth: 560,
        maxHeight,
        background: colors.bgElevated,
        borderRadius: radius.md,
        border: `1px solid ${colors.border}`,
        overflowX: "hidden",
        overflowY: "auto",
        boxShadow: boxShadow(shadow.lg),
        boxSizing: "border-box",
        color: colors.fg,
        outline: "none",
        ...style,
      }
    : {
        position: "absolute",
        display: "flex",
        flexDirection: "column",
        left: 0,
        right: 0,
        bottom: 0,
        maxHeight,
        background: colors.bgElevated,
        borderTopLeftRadius: radius.md,
        borderTopRightRadius: radius.md,
        overflowX: "hidden",
        overflowY: "auto",
        paddingBottom: "env(safe-area-inset-bottom, 0px)",
        boxSizing: "border-box",
        color: colors.fg,
        outline: "none",
        ...style,
      };

  return createPortal(
    <div
      data-rivo-overlay="sheet"
      className="rivo-fade-in"
      style={{
        position: "fixed",
        inset: 0,
        zIndex: OVERLAY_Z_INDEX,
        display: "flex",
        alignItems: "center",
        justifyContent: "center",
        padding: isDesktop ? 24 : 0,
        boxSizing: "border-box",
      }}
    >
      <div
        role="button"
        aria-label="Schließen"
        onClick={onClose}
        style={{ position: "absolute", inset: 0, background: isDesktop ? "rgba(0,0,0,0.45)" : "rgba(0,0,0,0.4)" }}
      />
      <div
        ref={panelRef}
        role="dialog"
        aria-modal="true"
        aria-label={accessibilityLabel}
        tabIndex={-1}
        className={isDesktop ? undefined : "rivo-slide-up"}
        style={panel}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}
