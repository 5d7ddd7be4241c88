// A banner above the page keeps the page's top inset at its height while it shows, so toasts stand
// below it.
import { useLayoutEffect } from "react";
import { TOP_INSET_VARIABLE } from "../kit";

export function useTopInset(element: HTMLElement | null) {
  useLayoutEffect(() => {
    if (!element) return;
    const root = document.documentElement;
    const measure = () => root.style.setProperty(TOP_INSET_VARIABLE, `${element.offsetHeight}px`);
    measure();
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    observer?.observe(element);
    return () => {
      observer?.disconnect();
      root.style.removeProperty(TOP_INSET_VARIABLE);
    };
  }, [element]);
}
