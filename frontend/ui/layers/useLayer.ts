import { useEffect, useRef, type RefObject } from "react";
import { openersOf, registerLayer, topLayer, type LayerKind } from "./escapeLayers";

export interface UseLayerOptions {
  /** The layer exists only while active. */
  active: boolean;
  kind: LayerKind;
  onEscape: () => void;
  /** Overlays: the element that holds the focus; it needs tabIndex -1. */
  containerRef?: RefObject<HTMLElement | null>;
}

function focusInto(container: HTMLElement): void {
  if (!container.contains(document.activeElement)) container.focus({ preventScroll: true });
}

/**
 * Puts a layer on the Escape stack while `active`. An overlay takes the keyboard focus when it opens
 * and gives it back to where it was (or to the overlay below) when it closes.
 */
export function useLayer({ active, kind, onEscape, containerRef }: UseLayerOptions): void {
  const onEscapeRef = useRef(onEscape);
  onEscapeRef.current = onEscape;
  // The opener is read while rendering the opening, before an autoFocus inside the layer moves it.
  const openersRef = useRef<HTMLElement[]>([]);
  const wasActive = useRef(false);
  if (active && !wasActive.current) {
    openersRef.current = openersOf(document.activeElement instanceof HTMLElement ? document.activeElement : null);
  }
  wasActive.current = active;

  useEffect(() => {
    if (!active) return;
    const openers = openersRef.current;
    const unregister = registerLayer({
      kind,
      onEscape: () => onEscapeRef.current(),
      container: () => containerRef?.current ?? null,
      openers,
    });
    const container = containerRef?.current;
    if (kind === "overlay" && container) focusInto(container);
    return () => {
      unregister();
      if (kind !== "overlay") return;
      const focus = document.activeElement;
      const lost = !focus || focus === document.body || !focus.isConnected || (container?.contains(focus) ?? false);
      if (!lost) return;
      const opener = openers.find((el) => el.isConnected);
      if (opener) {
        opener.focus({ preventScroll: true });
        return;
      }
      const below = topLayer();
      const belowContainer = below?.kind === "overlay" ? below.container?.() : null;
      if (belowContainer) focusInto(belowContainer);
    };
  }, [active, kind, containerRef]);
}
