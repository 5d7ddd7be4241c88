// Lane layout of one day's timed events: overlapping events share a cluster and sit side by side in
// the lowest free lane; every member of a cluster gets the cluster's lane count.
import type { DayEventSpan, EventLayout } from "./types";

export const MIN_EVENT_MINUTES = 20;
export const DAY_MINUTES = 1440;

/**
 * Minutes of `at` on the wall clock of the day from `dayStart` to `nextDayStart`: before the day they
 * are negative, after it 1440 and more. The wall clock (not elapsed time) keeps events at their hour
 * line on the days the clocks change.
 */
export function wallMinute(at: Date, dayStart: Date, nextDayStart: Date): number {
  const t = at.getTime();
  if (t < dayStart.getTime()) return (t - dayStart.getTime()) / 60_000;
  if (t >= nextDayStart.getTime()) return DAY_MINUTES + (t - nextDayStart.getTime()) / 60_000;
  return at.getHours() * 60 + at.getMinutes() + at.getSeconds() / 60 + at.getMilliseconds() / 60_000;
}

interface Placed extends EventLayout {
  order: number;
}

export function layoutDayEvents(spans: readonly DayEventSpan[], day: Date): EventLayout[] {
  const dayStart = new Date(day.getFullYear(), day.getMonth(), day.getDate());
  const nextDayStart = new Date(day.getFullYear(), day.getMonth(), day.getDate() + 1);

  const placed: Placed[] = spans.map((span, order) => {
    const startMinute = Math.max(0, Math.round(wallMinute(new Date(span.start), dayStart, nextDayStart)));
    const rawEnd = Math.min(DAY_MINUTES, Math.round(wallMinute(new Date(span.end), dayStart, nextDayStart)));
    const endMinute = Math.min(DAY_MINUTES, Math.max(rawEnd, startMinute + MIN_EVENT_MINUTES));
    return { id: span.id, startMinute, endMinute, lane: 0, laneCount: 1, order };
  });
  placed.sort((a, b) => a.startMinute - b.startMinute || b.endMinute - a.endMinute || a.order - b.order);

  const result: EventLayout[] = [];
  let cluster: Placed[] = [];
  let clusterEnd = -1;
  let laneEnds: number[] = [];
  const close = () => {
    const laneCount = laneEnds.length;
    for (const member of cluster) result.push({ id: member.id, startMinute: member.startMinute, endMinute: member.endMinute, lane: member.lane, laneCount });
    cluster = [];
    clusterEnd = -1;
    laneEnds = [];
  };

  for (const event of placed) {
    if (cluster.length > 0 && event.startMinute >= clusterEnd) close();
    let lane = laneEnds.findIndex((end) => end <= event.startMinute);
    if (lane < 0) lane = laneEnds.length;
    laneEnds[lane] = Math.max(laneEnds[lane] ?? -1, event.endMinute);
    event.lane = lane;
    cluster.push(event);
    clusterEnd = Math.max(clusterEnd, event.endMinute);
  }
  if (cluster.length > 0) close();
  return result;
}
