// A day column's event blocks, made with the DOM's own calls into a box that React leaves empty: a
// crowded week draws hundreds of them, and React's work per element was most of the script time of
// a change of week. The blocks are made anew, before the frame is painted, whenever the day's blocks
// change (once per change of the week's events), and a press reaches `onEventPress` through the
// box's one handler.
import { useLayoutEffect, useRef } from "react";
import type { BlockModel } from "./WeekGrid";

/** The event each drawn block stands for. */
const eventIds = new WeakMap<Element, string>();

export function EventBlocks({ blocks, onEventPress }: { blocks: readonly BlockModel[]; onEventPress: (eventId: string) => void }) {
  const box = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    box.current?.replaceChildren(...blocks.map(blockElement));
  }, [blocks]);
  return (
    <div
      ref={box}
      className="rivo-day-events"
      onClick={(e) => {
        const block = (e.target as Element).closest(".rivo-event");
        const id = block && eventIds.get(block);
        if (id !== undefined && id !== null) onEventPress(id);
      }}
    />
  );
}

/**
 * One event: a button whose text is what the block shows. A compact block shows its name; a taller
 * one is named by its title and time line, which it shows on two lines. The tooltip holds the whole
 * title and times, since a crowded day cuts titles short. Only a lane of several sets its left and
 * right edge; a lone event spans the column by the stylesheet.
 */
function blockElement({ event, geometry: g, label, name, timeLine }: BlockModel): HTMLButtonElement {
  const block = document.createElement("button");
  block.type = "button";
  block.title = label;
  const lane = g.width === 100 ? "" : `;left:${g.left}%;right:${g.right}%`;
  block.style.cssText = `top:${g.top}px;height:${g.height}px${lane}`;
  if (g.compact) {
    block.className = "rivo-event rivo-event-compact rivo-focusable";
    block.textContent = timeLine;
  } else {
    block.className = "rivo-event rivo-focusable";
    block.setAttribute("aria-label", name);
    // The blank keeps title and time apart in the block's text, as its name has them.
    block.append(textSpan(g.titleLines === 2 ? "rivo-event-title rivo-event-title-2" : "rivo-event-title", event.title), " ", textSpan("rivo-event-time", timeLine));
  }
  eventIds.set(block, event.id);
  return block;
}

function textSpan(className: string, text: string): HTMLSpanElement {
  const span = document.createElement("span");
  span.className = className;
  span.textContent = text;
  return span;
}
