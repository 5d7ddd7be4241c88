// Clocks for the calendar screens: one renewed on an interval, one that follows the current day.
import { useEffect, useState } from "react";
import { dayKey } from "./week";

/** The current time, renewed every `intervalMs` while mounted. */
export function useClock(intervalMs: number): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), intervalMs);
    return () => clearInterval(timer);
  }, [intervalMs]);
  return now;
}

/** Milliseconds from `now` until just after the next local midnight. */
export function msUntilNextDay(now: Date): number {
  const next = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1);
  return next.getTime() - now.getTime() + 50;
}

/**
 * Today's key (yyyy-mm-dd): renewed just after local midnight and whenever the page becomes visible or
 * focused again (timers may have slept meanwhile).
 */
export function useToday(): string {
  const [today, setToday] = useState(() => dayKey(new Date()));
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const refresh = () => {
      setToday(dayKey(new Date()));
      clearTimeout(timer);
      timer = setTimeout(refresh, msUntilNextDay(new Date()));
    };
    const onVisible = () => {
      if (document.visibilityState === "visible") refresh();
    };
    timer = setTimeout(refresh, msUntilNextDay(new Date()));
    document.addEventListener("visibilitychange", onVisible);
    window.addEventListener("focus", refresh);
    return () => {
      clearTimeout(timer);
      document.removeEventListener("visibilitychange", onVisible);
      window.removeEventListener("focus", refresh);
    };
  }, []);
  return today;
}
