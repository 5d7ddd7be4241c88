import { useEffect, useState } from "react";

/**
 * Whether `element` has come within `margin` pixels of `root`'s visible part (the viewport when
 * root is null), latched: once seen it stays true. Lets a row of many panes draw only those in
 * view first. Without IntersectionObserver every element counts as seen.
 */
export function useSeenOnce(element: Element | null, root: Element | null, margin = 0): boolean {
  const [seen, setSeen] = useState(() => typeof IntersectionObserver === "undefined");
  useEffect(() => {
    if (seen || !element) return;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) setSeen(true);
    }, { root, rootMargin: `${margin}px` });
    observer.observe(element);
    return () => observer.disconnect();
  }, [seen, element, root, margin]);
  return seen;
}
