import { useCallback, useEffect, useId, useState, type KeyboardEvent } from "react";

export interface ListBoxOptions {
  count: number;
  /** Runs for the pointed option on Enter (and Space, when `spacePicks`). */
  onPick: (index: number) => void;
  /** The option pointed at first; -1 for none. */
  initialIndex?: number;
  /**
   * Home and End move to the first and last option. Off where the keys belong to a text field
   * (the palette's search field keeps them for its caret).
   */
  homeEnd?: boolean;
  /** Space picks too; off where the keys go to a text field. */
  spacePicks?: boolean;
  /** Enter with no option pointed picks the first (the palette's quick jump). */
  enterPicksFirst?: boolean;
  /** Brings an option into view; by default its element is scrolled to (virtual lists pass their own). */
  scrollTo?: (index: number) => void;
}

export interface ListBox {
  /** The pointed option, -1 for none (always within the list). */
  active: number;
  setActive: (index: number) => void;
  /** For the element that holds the focus: the list, or the text field that steers it. */
  onKeyDown: (event: KeyboardEvent<HTMLElement>) => void;
  optionId: (index: number) => string;
  /** `aria-activedescendant` of the focused element. */
  activeDescendant: string | undefined;
}

/**
 * The keyboard of a list of options (the list-box pattern): the focus stays on one element, the
 * arrow keys move the pointed option (wrapping at the ends), Home and End jump, Enter picks.
 * The option carries `optionId(index)`, so screen readers follow it through `activeDescendant`.
 */
export function useListBox({
  count,
  onPick,
  initialIndex = -1,
  homeEnd = true,
  spacePicks = false,
  enterPicksFirst = false,
  scrollTo,
}: ListBoxOptions): ListBox {
  const prefix = useId();
  const [raw, setActive] = useState(initialIndex);
  const active = raw >= 0 && raw < count ? raw : -1;
  const optionId = useCallback((index: number) => `${prefix}option-${index}`, [prefix]);

  // Keep the pointed option in view after each move.
  const [moved, setMoved] = useState(0);
  useEffect(() => {
    if (moved === 0 || active < 0) return;
    if (scrollTo) scrollTo(active);
    else document.getElementById(optionId(active))?.scrollIntoView?.({ block: "nearest" });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a move scrolls
  }, [moved]);

  const move = (index: number) => {
    setActive(index);
    setMoved((n) => n + 1);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (count === 0 || event.altKey || event.ctrlKey || event.metaKey) return;
    const last = count - 1;
    switch (event.key) {
      case "ArrowDown":
        move(active < 0 ? 0 : active === last ? 0 : active + 1);
        break;
      case "ArrowUp":
        move(active < 0 ? last : active === 0 ? last : active - 1);
        break;
      case "Home":
        if (!homeEnd) return;
        move(0);
        break;
      case "End":
        if (!homeEnd) return;
        move(last);
        break;
      case "Enter":
      case " ": {
        if (event.key === " " && !spacePicks) return;
        const index = active >= 0 ? active : enterPicksFirst ? 0 : -1;
        if (index < 0) return;
        onPick(index);
        break;
      }
      default:
        return;
    }
    event.preventDefault();
  };

  return { active, setActive, onKeyDown, optionId, activeDescendant: active >= 0 ? optionId(active) : undefined };
}
