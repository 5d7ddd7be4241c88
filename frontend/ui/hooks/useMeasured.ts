import { useLayoutEffect, useRef, useState, type RefObject } from "react";

/**
 * A number read off an element (`read`), read again whenever the element changes size; 0 until
 * the element is laid out. Falls back to window resizes where ResizeObserver is missing.
 */
export function useMeasured<T extends HTMLElement>(ref: RefObject<T | null>, read: (element: T) => number): number {
  const [value, setValue] = useState(0);
  // The latest reader without re-subscribing on every render.
  const reader = useRef(read);
  reader.current = read;
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const measure = () => setValue(reader.current(el));
    measure();
    if (typeof ResizeObserver === "undefined") {
      window.addEventListener("resize", measure);
      return () => window.removeEventListener("resize", measure);
    }
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [ref]);
  return value;
}
