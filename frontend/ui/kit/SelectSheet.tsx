import { useLayoutEffect, useRef, useState } from "react";
import { useTheme } from "../theme/useTheme";
import { VirtualRows, type VirtualRowsScroller } from "./VirtualRows";
import { ListItem } from "./ListItem";
import { Sheet } from "./Sheet";
import { useListBox } from "./useListBox";

export interface SelectOption {
  value: string;
  label: string;
  subtitle?: string;
}

export interface SelectSheetProps {
  visible: boolean;
  title: string;
  options: SelectOption[];
  selectedValue?: string | null;
  onSelect: (value: string | null) => void;
  onClose: () => void;
  /** The row that clears the choice; null hides it. */
  clearLabel?: string | null;
}

interface Row {
  value: string | null;
  label: string;
  subtitle?: string;
}

/**
 * A list box in a sheet: it takes the focus on opening with the chosen row pointed at; the arrow
 * keys, Home and End move, Enter or Space picks, as does a press.
 */
export function SelectSheet({ visible, title, options, selectedValue, onSelect, onClose, clearLabel = "Alle" }: SelectSheetProps) {
  const { colors, space } = useTheme();
  const [listElement, setListElement] = useState<HTMLDivElement | null>(null);
  const scroller = useRef<VirtualRowsScroller>(null);
  // Drawn, not text: the list box says which row is chosen.
  const mark = <span aria-hidden="true" className="rivo-glyph" data-glyph="✓" style={{ color: colors.accent }} />;
  const rows: Row[] = [...(clearLabel !== null ? [{ value: null, label: clearLabel }] : []), ...options];
  const isChosen = (row: Row) => (row.value === null ? !selectedValue : row.value === selectedValue);
  const chosenIndex = rows.findIndex(isChosen);
  const choose = (value: string | null) => {
    onSelect(value);
    onClose();
  };
  const list = useListBox({
    count: rows.length,
    spacePicks: true,
    onPick: (index) => {
      const row = rows[index];
      if (row) choose(row.value);
    },
    scrollTo: (index) => scroller.current?.scrollToIndex(index),
  });
  const { setActive } = list;

  // Each opening points at the chosen row and puts the focus on the list, before the sheet would
  // focus its panel.
  useLayoutEffect(() => {
    if (!visible || !listElement) return;
    const start = Math.max(chosenIndex, 0);
    setActive(start);
    scroller.current?.scrollToIndex(start);
    listElement.focus({ preventScroll: true });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only an opening moves the pointer
  }, [visible, listElement]);

  return (
    <Sheet visible={visible} onClose={onClose} maxHeightPercent={70} accessibilityLabel={title}>
      <div style={{ padding: space.lg, fontSize: 13, lineHeight: "18px", color: colors.fgMuted, flexShrink: 0 }}>{title}</div>
      <div
        ref={setListElement}
        role="listbox"
        aria-label={title}
        aria-activedescendant={list.activeDescendant}
        tabIndex={0}
        className="rivo-listbox"
        onKeyDown={list.onKeyDown}
        style={{ flex: "1 1 auto", minHeight: 0, overflowY: "auto" }}
      >
        <VirtualRows
          items={rows}
          keyFor={(row) => row.value ?? "\u0000clear"}
          scrollElement={listElement}
          estimateSize={48}
          scrollerRef={scroller}
          renderRow={(row, index) => (
            <ListItem
              title={row.label}
              subtitle={row.subtitle}
              trailing={isChosen(row) ? mark : undefined}
              onPress={() => choose(row.value)}
              option={{ id: list.optionId(index), selected: isChosen(row), active: index === list.active }}
            />
          )}
        />
      </div>
    </Sheet>
  );
}
