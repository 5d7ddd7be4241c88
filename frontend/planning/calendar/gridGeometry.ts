// Where the time grid draws things: an event block from its layout, the now line from the clock.
import type { EventLayout } from "./types";

export const HOUR_HEIGHT = 48;
export const GUTTER_WIDTH = 56;
export const GRID_HEIGHT = 24 * HOUR_HEIGHT;
/** Scrolled to at mount, so that 06:45 stands at the top. */
export const INITIAL_SCROLL_TOP = 324;
const MIN_BLOCK_HEIGHT = 18;
const COMPACT_BELOW = 36;
const TWO_LINES_FROM = 72;

export interface BlockGeometry {
  top: number;
  height: number;
  /** Per cent of the day column: the lane's left edge, its width, and what is left right of it. */
  left: number;
  width: number;
  right: number;
  /** One line "{HH:MM} {title}" instead of title and time line. */
  compact: boolean;
  titleLines: 1 | 2;
}

export function blockGeometry(layout: EventLayout): BlockGeometry {
  const height = Math.max(((layout.endMinute - layout.startMinute) / 60) * HOUR_HEIGHT - 2, MIN_BLOCK_HEIGHT);
  const width = 100 / layout.laneCount;
  return {
    top: (layout.startMinute / 60) * HOUR_HEIGHT + 1,
    height,
    left: layout.lane * width,
    width,
    right: (layout.laneCount - layout.lane - 1) * width,
    compact: height < COMPACT_BELOW,
    titleLines: height >= TWO_LINES_FROM ? 2 : 1,
  };
}

/** The now line's offset from the top of the grid. */
export function nowLineTop(now: Date): number {
  return ((now.getHours() * 60 + now.getMinutes() + now.getSeconds() / 60) / 60) * HOUR_HEIGHT;
}
