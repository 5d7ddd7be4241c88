import { useEffect, useId, useRef, useState } from "react";
import { useDebouncedValue } from "../hooks/useDebouncedValue";
import { useTextShades } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import { Button } from "./Button";
import { EmptyState } from "./EmptyState";
import { Input } from "./Input";
import { ListItem } from "./ListItem";
import { Sheet } from "./Sheet";
import { Spinner } from "./Spinner";
import { useListBox } from "./useListBox";
import { VirtualRows, type VirtualRowsScroller } from "./VirtualRows";
import { textStyle } from "./style";

export interface SearchPickerSheetProps<T> {
  visible: boolean;
  title: string;
  placeholder?: string;
  searchFn: (text: string) => Promise<T[]>;
  keyFor: (item: T) => string;
  renderLabel: (item: T) => string;
  renderSubtitle?: (item: T) => string | null | undefined;
  onSelect: (item: T) => void;
  onClose: () => void;
}

interface SearchResult<T> {
  items: T[];
  /** The debounced text the items (or the error) belong to. */
  loadedFor: string | null;
  error: string | null;
}

const EMPTY_RESULT = { items: [], loadedFor: null, error: null };
const SEARCH_FAILED = "Die Suche ist fehlgeschlagen.";

/**
 * Searches with the debounced text while visible; an answer only counts while no newer search has
 * started and the sheet is still shown. A failed search shows an error row with a retry.
 */
export function SearchPickerSheet<T>({
  visible,
  title,
  placeholder,
  searchFn,
  keyFor,
  renderLabel,
  renderSubtitle,
  onSelect,
  onClose,
}: SearchPickerSheetProps<T>) {
  const { colors, space, type } = useTheme();
  const listId = useId();
  const { dangerText } = useTextShades();
  const [text, setText] = useState("");
  const debounced = useDebouncedValue(text, 350);
  const [result, setResult] = useState<SearchResult<T>>(EMPTY_RESULT);
  const [attempt, setAttempt] = useState(0);
  const latestSearch = useRef(0);
  const [listElement, setListElement] = useState<HTMLDivElement | null>(null);
  const scroller = useRef<VirtualRowsScroller>(null);

  useEffect(() => {
    if (!visible) return;
    const id = ++latestSearch.current;
    const current = () => id === latestSearch.current;
    let answer: Promise<T[]>;
    try {
      answer = searchFn(debounced);
    } catch (err) {
      answer = Promise.reject(err);
    }
    answer.then(
      (items) => {
        if (current()) setResult({ items, loadedFor: debounced, error: null });
      },
      (err: unknown) => {
        if (!current()) return;
        const message = err instanceof Error && err.message ? err.message : SEARCH_FAILED;
        setResult((prev) => ({ items: prev.items, loadedFor: debounced, error: message }));
      },
    );
    // Hiding the sheet or starting a newer search makes this answer late.
    return () => {
      // A counter, not a rendered node: the newest count is the one to move on.
      // eslint-disable-next-line react-hooks/exhaustive-deps
      if (current()) latestSearch.current++;
    };
  }, [visible, debounced, searchFn, attempt]);

  const close = () => {
    latestSearch.current++;
    setText("");
    setResult(EMPTY_RESULT);
    onClose();
  };

  const retry = () => {
    setResult((prev) => ({ ...prev, loadedFor: null, error: null }));
    setAttempt((n) => n + 1);
  };

  const outstanding = result.loadedFor !== debounced;
  const shownItems = outstanding || result.error ? [] : result.items;
  // The search field steers the hits, as in the command palette: arrow keys move, Enter picks; Home
  // and End stay the field's.
  const list = useListBox({
    count: shownItems.length,
    homeEnd: false,
    onPick: (index) => {
      const item = shownItems[index];
      if (item !== undefined) onSelect(item);
    },
    scrollTo: (index) => scroller.current?.scrollToIndex(index),
  });
  let body;
  if (outstanding) {
    body = (
      <div style={{ display: "flex", justifyContent: "center", paddingTop: 16, paddingBottom: 16 }}>
        <Spinner color={colors.accent} label="Suche läuft" />
      </div>
    );
  } else if (result.error) {
    body = (
      <div
        role="alert"
        style={{ display: "flex", alignItems: "center", gap: space.md, padding: `${space.md}px ${space.lg}px` }}
      >
        <span style={{ flex: 1, ...textStyle(type.body), color: dangerText }}>{result.error}</span>
        <Button label="Erneut versuchen" variant="secondary" size="sm" onPress={retry} />
      </div>
    );
  } else if (result.items.length === 0) {
    body = <EmptyState compact title="Keine Treffer" description="Versuche einen anderen Suchbegriff." />;
  } else {
    body = (
      <div role="listbox" id={listId} aria-label={title}>
        <VirtualRows
          items={result.items}
          keyFor={keyFor}
          scrollElement={listElement}
          estimateSize={48}
          scrollerRef={scroller}
          renderRow={(item, index) => (
            <ListItem
              title={renderLabel(item)}
              subtitle={renderSubtitle?.(item) ?? undefined}
              onPress={() => onSelect(item)}
              option={{ id: list.optionId(index), selected: index === list.active, active: index === list.active }}
            />
          )}
        />
      </div>
    );
  }

  return (
    <Sheet visible={visible} onClose={close} maxHeightPercent={80} accessibilityLabel={title}>
      <div style={{ display: "flex", flexDirection: "column", padding: space.lg, gap: 8, flexShrink: 0 }}>
        <h2 style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>{title}</h2>
        <Input
          label="Suche"
          placeholder={placeholder}
          value={text}
          onChangeText={(next) => {
            setText(next);
            list.setActive(-1);
          }}
          autoCapitalize="none"
          role="combobox"
          aria-expanded={shownItems.length > 0}
          aria-controls={shownItems.length > 0 ? listId : undefined}
          aria-activedescendant={list.activeDescendant}
          onKeyDown={list.onKeyDown}
        />
      </div>
      <div ref={setListElement} style={{ flex: "1 1 auto", minHeight: 0, overflowY: "auto" }}>
        {body}
      </div>
    </Sheet>
  );
}
