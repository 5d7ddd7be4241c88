import { measureElement, useVirtualizer } from "@tanstack/react-virtual";
import { useCallback, useImperativeHandle, type ReactNode, type Ref } from "react";

export interface VirtualRowsProps<T> {
  items: readonly T[];
  keyFor: (item: T, index: number) => string;
  renderRow: (item: T, index: number) => ReactNode;
  /**
   * The element that scrolls the rows, passed as a value: it is the rows' parent, whose ref is only
   * attached after the rows' own layout effects have run.
   */
  scrollElement: HTMLElement | null;
  /** The expected height of a row, also its least height (rows never measure smaller). */
  estimateSize: number;
  overscan?: number;
  /** Lets the keyboard of a list bring a row into view that is not rendered yet. */
  scrollerRef?: Ref<VirtualRowsScroller>;
}

export interface VirtualRowsScroller {
  scrollToIndex: (index: number) => void;
}

/** Renders only the rows near the visible part of the scroll element; rows may differ in height. */
export function VirtualRows<T>({ items, keyFor, renderRow, scrollElement, estimateSize, overscan = 8, scrollerRef }: VirtualRowsProps<T>) {
  // The same function while the items stay, so the rows' places are not worked out again on every render.
  const itemKey = useCallback(
    (index: number) => {
      const item = items[index];
      return item === undefined ? index : keyFor(item, index);
    },
    [items, keyFor],
  );
  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => scrollElement,
    estimateSize: () => estimateSize,
    overscan,
    // A row not laid out (yet) measures 0; counting it at its least height keeps the window bounded.
    measureElement: (element, entry, instance) => Math.max(measureElement(element, entry, instance), estimateSize),
    getItemKey: itemKey,
  });
  useImperativeHandle(scrollerRef, () => ({ scrollToIndex: (index) => virtualizer.scrollToIndex(index, { align: "auto" }) }), [virtualizer]);
  const rows = virtualizer.getVirtualItems();
  return (
    <div style={{ position: "relative", width: "100%", height: virtualizer.getTotalSize() }}>
      {rows.map((row) => {
        const item = items[row.index];
        if (item === undefined) return null;
        return (
          <div
            key={row.key}
            data-index={row.index}
            ref={virtualizer.measureElement}
            style={{ position: "absolute", top: 0, left: 0, width: "100%", transform: `translateY(${row.start}px)` }}
          >
            {renderRow(item, row.index)}
          </div>
        );
      })}
    </div>
  );
}
