import { useState } from "react";
import { useTheme } from "../theme/useTheme";
import { VirtualRows } from "./VirtualRows";
import { ListItem } from "./ListItem";
import { Sheet } from "./Sheet";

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

export function SelectSheet({ visible, title, options, selectedValue, onSelect, onClose, clearLabel = "Alle" }: SelectSheetProps) {
  const { colors, space } = useTheme();
  const [listElement, setListElement] = useState<HTMLDivElement | null>(null);
  const mark = <span style={{ color: colors.accent }}>✓</span>;
  const choose = (value: string | null) => {
    onSelect(value);
    onClose();
  };
  return (
    <Sheet visible={visible} onClose={onClose} maxHeightPercent={70} accessibilityLabel={title}>
      <div style={{ padding: space.lg, fontSize: 13, lineHeight: "18px", color: colors.fgMuted, flexShrink: 0 }}>{title}</div>
      <div ref={setListElement} style={{ flex: "1 1 auto", minHeight: 0, overflowY: "auto" }}>
        {clearLabel !== null && (
          <ListItem title={clearLabel} trailing={!selectedValue ? mark : undefined} onPress={() => choose(null)} />
        )}
        <VirtualRows
          items={options}
          keyFor={(option) => option.value}
          scrollElement={listElement}
          estimateSize={48}
          renderRow={(option) => (
            <ListItem
              title={option.label}
              subtitle={option.subtitle}
              trailing={option.value === selectedValue ? mark : undefined}
              onPress={() => choose(option.value)}
            />
          )}
        />
      </div>
    </Sheet>
  );
}
