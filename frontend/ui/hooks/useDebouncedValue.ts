import { useEffect, useState } from "react";

/**
 * A copy of `value` that follows it once it has stayed unchanged for `delay` ms. The first value is
 * returned at once; every change restarts the wait; unmounting cancels a pending update.
 */
export function useDebouncedValue<T>(value: T, delay = 350): T {
  const [debounced, setDebounced] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setDebounced(value), delay);
    return () => clearTimeout(timer);
  }, [value, delay]);
  return debounced;
}
