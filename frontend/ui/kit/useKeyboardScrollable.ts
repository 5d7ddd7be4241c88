import { useEffect } from "react";
import { TABBABLE } from "../layers/escapeLayers";

/**
 * A scroll view that holds nothing the keyboard can reach (a dashboard of figures) becomes a Tab stop
 * of its own, so the arrow and page keys can scroll it; one with a control inside needs no stop, as
 * the keys scroll it from there. Checked again whenever its content changes.
 */
export function useKeyboardScrollable(element: HTMLElement | null): void {
  useEffect(() => {
    if (!element) return;
    let frame = 0;
    const update = () => {
      frame = 0;
      if (element.querySelector(TABBABLE) === null) element.tabIndex = 0;
      else element.removeAttribute("tabindex");
    };
    update();
    const observer = new MutationObserver(() => {
      if (frame === 0) frame = requestAnimationFrame(update);
    });
    observer.observe(element, { childList: true, subtree: true });
    return () => {
      observer.disconnect();
      cancelAnimationFrame(frame);
    };
  }, [element]);
}
