// What the calendar bench measures the week grid against, bundled into one script for a blank page
// of the same Chromium: FullCalendar's week view (time grid, React) and the floor, bare absolutely
// positioned blocks with their titles and no layout logic. Each call times events in hand → painted.
import FullCalendar from "@fullcalendar/react";
import timeGridPlugin from "@fullcalendar/timegrid";
import { createElement } from "react";
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";

export interface BenchEvent {
  title: string;
  start: string;
  end: string;
}

const painted = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));

function freshContainer(): HTMLElement {
  document.body.replaceChildren();
  const container = document.createElement("div");
  container.style.cssText = "position:relative;width:1280px;height:800px;overflow:auto";
  document.body.append(container);
  return container;
}

let root: Root | undefined;

/** Mounts a FullCalendar week of `events` and resolves with the milliseconds until every event shows, painted. */
async function fullCalendar(events: BenchEvent[], monday: string): Promise<number> {
  root?.unmount();
  const container = freshContainer();
  await painted();
  const start = performance.now();
  root = createRoot(container);
  flushSync(() =>
    root!.render(
      createElement(FullCalendar, {
        plugins: [timeGridPlugin],
        initialView: "timeGridWeek",
        initialDate: monday,
        firstDay: 1,
        height: 800,
        events,
      }),
    ),
  );
  const shown = () => container.querySelectorAll(".fc-timegrid-event").length >= events.length;
  if (!shown()) {
    await new Promise<void>((resolve) => {
      const observer = new MutationObserver(() => {
        if (shown()) {
          observer.disconnect();
          resolve();
        }
      });
      observer.observe(container, { subtree: true, childList: true });
    });
  }
  await painted();
  return performance.now() - start;
}

/** One block per event at its day and time (an hour is 48 px), its title inside; nothing else. */
async function floor(events: BenchEvent[], monday: string): Promise<number> {
  root?.unmount();
  root = undefined;
  const container = freshContainer();
  await painted();
  const start = performance.now();
  const origin = new Date(monday).getTime();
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

Object.assign(window, { benchPeers: { fullCalendar, floor } });
