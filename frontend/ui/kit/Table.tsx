import "./kit.css";
import { memo, useCallback, useEffect, useRef, useState, type CSSProperties, type ReactNode } from "react";
import { useTheme } from "../theme/useTheme";
import { ArrowDown, ArrowUp } from "./icons";
import { bareButton, font } from "./style";
import { usePressState } from "./usePressState";
import { VirtualRows } from "./VirtualRows";

export interface TableColumn<T> {
  key: string;
  header: string;
  /** The header a screen reader says where the visible one is empty (a column of check boxes). */
  spokenHeader?: string;
  /** A fixed width; without it the column takes its `flex` share of the remaining width. */
  width?: number;
  flex?: number;
  /** A flexible column never gets less than this, so short fixed labels (a pill) stay whole. */
  minWidth?: number;
  sortable?: boolean;
  render: (row: T) => ReactNode;
}

export interface TableProps<T> {
  columns: TableColumn<T>[];
  data: readonly T[];
  keyExtractor: (row: T) => string;
  onRowPress?: (row: T) => void;
  sortKey?: string;
  sortDirection?: "asc" | "desc";
  onSortChange?: (key: string) => void;
  style?: CSSProperties;
  emptyComponent?: ReactNode;
  refreshControl?: ReactNode;
  onEndReached?: () => void;
  /** How near the end, as a fraction of the visible height, `onEndReached` fires. */
  onEndReachedThreshold?: number;
  footerComponent?: ReactNode;
  scrollEnabled?: boolean;
}

/** The width rule of a column, the same for its header cell and its body cells so they line up. */
export function columnSizing(column: { width?: number; flex?: number; minWidth?: number }): CSSProperties {
  if (column.width !== undefined) return { flex: `0 0 ${column.width}px`, width: column.width, minWidth: 0 };
  return { flex: `${column.flex ?? 1} 1 0px`, minWidth: column.minWidth ?? 0 };
}

/** Flexible columns keep at least this width; below it the table scrolls sideways instead. */
const MIN_FLEX_COLUMN_WIDTH = 96;

export function tableMinWidth(columns: readonly { width?: number; minWidth?: number }[]): number {
  return columns.reduce((sum, column) => sum + (column.width ?? Math.max(column.minWidth ?? 0, MIN_FLEX_COLUMN_WIDTH)), 24);
}

/**
 * The data table of desktop list pages. It shows the caller's sort, it never reorders rows. It is
 * announced as a table of rows and cells; a pressable row is a focusable row (not a button), so
 * controls inside its cells, such as a check box, stay controls of their own.
 */
export function Table<T>({
  columns,
  data,
  keyExtractor,
  onRowPress,
  sortKey,
  sortDirection = "asc",
  onSortChange,
  style,
  emptyComponent,
  refreshControl,
  onEndReached,
  onEndReachedThreshold = 0.5,
  footerComponent,
  scrollEnabled = true,
}: TableProps<T>) {
  const { colors, radius } = useTheme();
  const bodyRef = useRef<HTMLDivElement | null>(null);
  const [bodyElement, setBodyElement] = useState<HTMLDivElement | null>(null);
  const attachBody = useCallback((el: HTMLDivElement | null) => {
    bodyRef.current = el;
    setBodyElement(el);
  }, []);
  // One call per length of the data, so a page that is loading is not asked for twice.
  const endReachedFor = useRef(-1);

  const checkEnd = () => {
    const body = bodyRef.current;
    if (!body || !onEndReached || data.length === 0 || endReachedFor.current === data.length) return;
    const distance = body.scrollHeight - body.scrollTop - body.clientHeight;
    if (distance <= onEndReachedThreshold * body.clientHeight) {
      endReachedFor.current = data.length;
      onEndReached();
    }
  };
  useEffect(checkEnd);

  return (
    <div
      data-rivo-table=""
      role="table"
      style={{
        display: "flex",
        flexDirection: "column",
        minHeight: 0,
        border: `1px solid ${colors.border}`,
        borderRadius: radius.md,
        overflowX: "auto",
        overflowY: "hidden",
        background: colors.bgElevated,
        boxSizing: "border-box",
        ...style,
      }}
    >
      <div style={{ display: "flex", flexDirection: "column", flex: "1 1 auto", minHeight: 0, minWidth: tableMinWidth(columns) }}>
        {/* The header lies in the scrolling body, sticky at its top, so a scroll bar narrows header and rows alike. */}
        <div
          ref={attachBody}
          onScroll={checkEnd}
          style={{ flex: scrollEnabled ? "1 1 auto" : undefined, minHeight: 0, overflowY: scrollEnabled ? "auto" : "visible" }}
        >
          <div
            data-table-header=""
            role="row"
            style={{
              display: "flex",
              flexDirection: "row",
              alignItems: "center",
              background: colors.bgSunken,
              borderBottom: `1px solid ${colors.border}`,
              padding: "8px 12px",
              flexShrink: 0,
              ...(scrollEnabled ? { position: "sticky" as const, top: 0, zIndex: 1 } : {}),
            }}
          >
            {columns.map((column) => (
              <HeaderCell
                key={column.key}
                column={column}
                sorted={column.key === sortKey}
                direction={sortDirection}
                onSortChange={column.sortable ? onSortChange : undefined}
              />
            ))}
          </div>
          {refreshControl}
          {data.length === 0 ? (
            emptyComponent !== undefined && <WideRow>{emptyComponent}</WideRow>
          ) : scrollEnabled ? (
            <VirtualRows
              items={data}
              keyFor={keyExtractor}
              scrollElement={bodyElement}
              estimateSize={40}
              renderRow={(row, index) => <TableRow row={row} columns={columns} isLast={index === data.length - 1} onPress={onRowPress} />}
            />
          ) : (
            // Growing with its rows inside a scrolling page: every row exists.
            data.map((row, index) => (
              <TableRow key={keyExtractor(row)} row={row} columns={columns} isLast={index === data.length - 1} onPress={onRowPress} />
            ))
          )}
          {footerComponent !== undefined && <WideRow>{footerComponent}</WideRow>}
        </div>
      </div>
    </div>
  );
}

/** Content across the whole table (empty state, footer) as one row of one cell. */
function WideRow({ children }: { children: ReactNode }) {
  return (
    <div role="row">
      <div role="cell">{children}</div>
    </div>
  );
}

function HeaderCell<T>({
  column,
  sorted,
  direction,
  onSortChange,
}: {
  column: TableColumn<T>;
  sorted: boolean;
  direction: "asc" | "desc";
  onSortChange?: (key: string) => void;
}) {
  const { colors } = useTheme();
  const Arrow = direction === "asc" ? ArrowUp : ArrowDown;
  const content = (
    <>
      <span style={{ ...font("500", 12), lineHeight: "16px", color: sorted ? colors.fg : colors.fgMuted, whiteSpace: "nowrap", overflow: "hidden", textOverflow: "ellipsis" }}>
        {column.header}
        {!column.header && column.spokenHeader && <span className="rivo-sr-only">{column.spokenHeader}</span>}
      </span>
      {sorted && <Arrow size={12} color={colors.fgMuted} aria-label={direction === "asc" ? "aufsteigend" : "absteigend"} />}
    </>
  );
  const cell: CSSProperties = { ...columnSizing(column), display: "flex", alignItems: "center", gap: 4, boxSizing: "border-box" };
  const sort = sorted ? (direction === "asc" ? "ascending" : "descending") : undefined;
  if (!onSortChange) {
    return (
      <div data-column={column.key} role="columnheader" aria-sort={sort} style={cell}>
        {content}
      </div>
    );
  }
  return (
    <div data-column={column.key} role="columnheader" aria-sort={sort} style={cell}>
      <button type="button" onClick={() => onSortChange(column.key)} style={{ ...bareButton, display: "flex", alignItems: "center", gap: 4, minWidth: 0 }}>
        {content}
      </button>
    </div>
  );
}

interface TableRowProps<T> {
  row: T;
  columns: TableColumn<T>[];
  isLast: boolean;
  onPress?: (row: T) => void;
}

// A row is drawn again only when its record, the columns or its press handler change: a list that
// gains a page (or renders for its footer) leaves the rows it already drew as they are, as long as
// the caller keeps its columns and handler.
const TableRow = memo(TableRowContent) as <T>(props: TableRowProps<T>) => ReactNode;

function TableRowContent<T>({ row, columns, isLast, onPress }: TableRowProps<T>) {
  const { colors } = useTheme();
  const { hovered, pressed, handlers } = usePressState(Boolean(onPress));
  const style: CSSProperties = {
    display: "flex",
    flexDirection: "row",
    alignItems: "center",
    minHeight: 40,
    padding: "8px 12px",
    boxSizing: "border-box",
    width: "100%",
    borderBottom: isLast ? "none" : `1px solid ${colors.border}`,
    background: hovered || pressed ? colors.bgSunken : "transparent",
    color: colors.fg,
    fontSize: 14,
    lineHeight: "20px",
    cursor: onPress ? "pointer" : undefined,
  };
  const cells = columns.map((column) => (
    <div
      key={column.key}
      data-column={column.key}
      role="cell"
      style={{ ...columnSizing(column), boxSizing: "border-box", overflow: "hidden", textOverflow: "ellipsis" }}
    >
      {column.render(row)}
    </div>
  ));
  if (!onPress) {
    return (
      <div data-table-row="" role="row" style={style}>
        {cells}
      </div>
    );
  }
  return (
    <div
      role="row"
      data-table-row=""
      tabIndex={0}
      className="rivo-focusable"
      onClick={() => onPress(row)}
      onKeyDown={(e) => {
        // Keys pressed on a control inside a cell belong to that control.
        if (e.target !== e.currentTarget) return;
        if (e.key === "Enter" || e.key === " ") {
          e.preventDefault();
          onPress(row);
        }
      }}
      {...handlers}
      style={style}
    >
      {cells}
    </div>
  );
}
