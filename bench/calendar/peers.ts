// What the calendar bench measures the week grid against, bundled into one script for a blank page
// of the same Chromium: FullCalendar's week view (time grid, React) and the floor, bare absolutely
// positioned blocks with their titles and no layout logic. Each call resolves with the milliseconds
// from the events in hand to every event painted:
// - next: FullCalendar mounted on the empty week before, untimed, then its own `next()`;
// - mount: a whole FullCalendar mounted on the week;
// - floor: the blocks added to an empty container.
import FullCalendar from "@fullcalendar/react";
import timeGridPlugin from "@fullcalendar/timegrid";
import { createElement, createRef } from "react";
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";

export interface BenchEvent {
  title: string;
  start: string;
  end: string;
}

const painted = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));

function freshContainer(): HTMLElement {
  root?.unmount();
  root = undefined;
  document.body.replaceChildren();
  const container = document.createElement("div");
  container.style.cssText = "position:relative;width:1280px;height:800px;overflow:auto";
  document.body.append(container);
  return container;
}

let root: Root | undefined;

/** Resolves once `count` event blocks of FullCalendar are in `container`. */
function eventsShown(container: HTMLElement, count: number): Promise<void> {
  const shown = () => container.querySelectorAll(".fc-timegrid-event").length >= count;
  if (shown()) return Promise.resolve();
  return new Promise<void>((resolve) => {
    const observer = new MutationObserver(() => {
      if (shown()) {
        observer.disconnect();
        resolve();
      }
    });
    observer.observe(container, { subtree: true, childList: true });
  });
}

function renderCalendar(container: HTMLElement, events: BenchEvent[], monday: string, ref?: ReturnType<typeof createRef<FullCalendar>>) {
  root = createRoot(container);
  flushSync(() =>
    root!.render(
      createElement(FullCalendar, {
        ref,
        plugins: [timeGridPlugin],
        initialView: "timeGridWeek",
        initialDate: monday,
        firstDay: 1,
        height: 800,
        events,
      }),
    ),
  );
}

/** A whole FullCalendar week of `events` mounted, until every event shows, painted. */
async function mount(events: BenchEvent[], monday: string): Promise<number> {
  const container = freshContainer();
  await painted();
  const start = performance.now();
  renderCalendar(container, events, monday);
  await eventsShown(container, events.length);
  await painted();
  return performance.now() - start;
}

/** FullCalendar on the empty week before `monday` with `events` in hand, then `next()` until they show, painted. */
async function next(events: BenchEvent[], monday: string): Promise<number> {
  const container = freshContainer();
  const ref = createRef<FullCalendar>();
  const before = new Date(`${monday}T12:00:00`);
  before.setDate(before.getDate() - 7);
  const day = `${before.getFullYear()}-${String(before.getMonth() + 1).padStart(2, "0")}-${String(before.getDate()).padStart(2, "0")}`;
  renderCalendar(container, events, day, ref);
  await painted();
  if (container.querySelectorAll(".fc-timegrid-event").length > 0) throw new Error("the week before is not empty");
  const start = performance.now();
  ref.current!.getApi().next();
  await eventsShown(container, events.length);
  await painted();
  return performance.now() - start;
}

/** One block per event at its day and time (an hour is 48 px), its title inside; nothing else. */
async function floor(events: BenchEvent[], monday: string): Promise<number> {
  const container = freshContainer();
  await painted();
  const start = performance.now();
  const origin = new Date(`${monday}T00:00:00`).getTime();
  const dayWidth = 1280 / 7;
  for (const event of events) {
    const from = (new Date(event.start).getTime() - origin) / 60_000;
    const minutes = (new Date(event.end).getTime() - new Date(event.start).getTime()) / 60_000;
    const block = document.createElement("div");
    block.style.cssText = `position:absolute;left:${Math.floor(from / 1440) * dayWidth}px;top:${((from % 1440) / 60) * 48}px;width:${dayWidth}px;height:${(minutes / 60) * 48}px;overflow:hidden;font:12px sans-serif;background:#dbeafe;border:1px solid #93c5fd;box-sizing:border-box`;
    block.textContent = event.title;
    container.append(block);
  }
  await painted();
  return performance.now() - start;
}

Object.assign(window, { benchPeers: { next, mount, floor } });
