// Clocks of the planning screens: the current time renewed on an interval, and texts that follow
// the clock (today's date among them), so a screen left open over midnight moves on to the new day.
import { useEffect, useRef, useState } from "react";
import { dayKey } from "./week";

export const CLOCK_TICK_MS = 60_000;

/** The current time, renewed every `intervalMs` while mounted. */
export function useClock(intervalMs: number): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), intervalMs);
    return () => clearInterval(timer);
  }, [intervalMs]);
  return now;
}

/**
 * `read(now)`, re-read every minute and whenever the page becomes visible or focused again; the
 * caller re-renders only when the text changes. The wall clock is read each time rather than a
 * timer set for midnight, because the timers of a hidden or sleeping window may stand still.
 */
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

/** Today's local date as yyyy-mm-dd, following the day as above. */
export const useDayKey = (): string => useClockText(dayKey);
