// The appointment a capture is probably about: the one that ended within the last three hours, else
// one running now. The clock ticks every minute; the read's range moves in five-minute steps.
import { useEffect, useMemo, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { fetchEvents } from "../../planning/calendar";
import { CONTEXT_WINDOW_AFTER_END_MS, contextFromEvent, pickContextEvent } from "../captureContext";
import { captureReadKeys } from "../keys";
import type { CaptureContext } from "../types";

export const CONTEXT_CLOCK_MS = 60_000;
const HOUR_MS = 3_600_000;
const RANGE_STEP_MS = 300_000;

const floorToStep = (ms: number) => new Date(Math.floor(ms / RANGE_STEP_MS) * RANGE_STEP_MS).toISOString();

/** The range start for the clock; the end lies a fixed span after it, so the start alone keys the read. */
export function suggestedContextRange(clock: number): { rangeStart: string; rangeEnd: string } {
  const rangeStart = floorToStep(clock - CONTEXT_WINDOW_AFTER_END_MS - HOUR_MS);
  return { rangeStart, rangeEnd: rangeEndAfter(rangeStart) };
}

// Both ends move in whole steps, and the span is a whole number of steps.
const rangeEndAfter = (rangeStart: string) => new Date(Date.parse(rangeStart) + CONTEXT_WINDOW_AFTER_END_MS + 2 * HOUR_MS).toISOString();

export function useSuggestedCaptureContext(workspaceId: string | null | undefined): CaptureContext | null {
  const [clock, setClock] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setClock(Date.now()), CONTEXT_CLOCK_MS);
    return () => clearInterval(timer);
  }, []);
  const { rangeStart } = suggestedContextRange(clock);
  const events = useQuery({
    queryKey: captureReadKeys.contextEvents(workspaceId ?? "", rangeStart),
    queryFn: () => fetchEvents({ workspaceId: workspaceId as string, rangeStart, rangeEnd: rangeEndAfter(rangeStart) }),
    enabled: Boolean(workspaceId),
    staleTime: CONTEXT_CLOCK_MS,
  });
  // Nothing is suggested while loading or after a failed read.
  const data = events.isError ? undefined : events.data;
  return useMemo(() => {
    if (!data) return null;
    const event = pickContextEvent(data, new Date(clock));
    return event ? contextFromEvent(event, true) : null;
  }, [data, clock]);
}
