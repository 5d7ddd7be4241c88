// Texts that follow the clock: re-read every minute and whenever the page becomes visible or focused
// again (timers of a hidden or sleeping window may have stood still), so a screen left open over
// midnight moves on to the new day.
import { useEffect, useRef, useState } from "react";
import { dayKey, dayOfKey } from "../calendar";

export const CLOCK_TICK_MS = 60_000;

/** `read(now)`, renewed as above; the caller re-renders only when the text changes. */
export function useClockText(read: (now: Date) => string): string {
  const reader = useRef(read);
  reader.current = read;
  const [text, setText] = useState(() => read(new Date()));
  useEffect(() => {
    const refresh = () => setText(reader.current(new Date()));
    const onVisible = () => {
      if (document.visibilityState === "visible") refresh();
    };
    const timer = window.setInterval(refresh, CLOCK_TICK_MS);
    document.addEventListener("visibilitychange", onVisible);
    window.addEventListener("focus", refresh);
    // The day may have changed between the first render and this effect.
    refresh();
    return () => {
      window.clearInterval(timer);
      document.removeEventListener("visibilitychange", onVisible);
      window.removeEventListener("focus", refresh);
    };
  }, []);
  return text;
}

/** Today's local date as yyyy-mm-dd. */
export const useDayKey = (): string => useClockText(dayKey);

export interface DayRange {
  start: string;
  end: string;
}

/** Local midnight of the day and the same wall-clock time one calendar day later, as ISO-8601 texts. */
export function dayRangeOf(key: string): DayRange {
  const start = dayOfKey(key);
  const end = new Date(start.getFullYear(), start.getMonth(), start.getDate() + 1);
  return { start: start.toISOString(), end: end.toISOString() };
}
