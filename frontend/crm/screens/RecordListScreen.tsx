// The frame of the company and contact lists: a search, then a table on desktop or rows on narrow
// windows, loaded 25 at a time as the end comes near.
import type { InfiniteData, UseInfiniteQueryResult } from "@tanstack/react-query";
import { useState, type ReactNode, type UIEvent } from "react";
import { failedWithoutData } from "../../data/readFailure";
import { useDebouncedValue } from "../../ui/hooks/useDebouncedValue";
import { EmptyState, ErrorState, SearchField, Skeleton, Spinner, Table, type TableColumn, VirtualRows } from "../../ui/kit";
import { useBreakpoint, usePagePadding } from "../../ui/theme/breakpoint";
import { useTheme } from "../../ui/theme";
import { useSingleWorkspaceId } from "./useSingleWorkspace";

/** How near the end, as a share of the visible height, the next page is asked for. */
export const END_THRESHOLD = 0.4;
/** The debounce of the search text before it reaches the query. */
export const SEARCH_DELAY_MS = 350;

export interface RecordListTexts {
  searchPlaceholder: string;
  loadError: string;
  emptyTitle: string;
  emptyDescription: string;
  /** The state without one workspace. */
  noWorkspace: string;
}

export interface RecordListScreenProps<T> {
  texts: RecordListTexts;
  useRows: (workspaceId: string, search: string) => UseInfiniteQueryResult<InfiniteData<T[], unknown>>;
  columns: TableColumn<T>[];
  renderNarrowRow: (row: T) => ReactNode;
  keyFor: (row: T) => string;
  onOpen: (row: T) => void;
}

export function RecordListScreen<T>(props: RecordListScreenProps<T>) {
  const workspaceId = useSingleWorkspaceId();
  if (!workspaceId) return <EmptyState title="Bitte Workspace wählen" description={props.texts.noWorkspace} />;
  // A fresh list (and search) per workspace.
  return <RecordList key={workspaceId} workspaceId={workspaceId} {...props} />;
}

function RecordList<T>({ workspaceId, texts, useRows, columns, renderNarrowRow, keyFor, onOpen }: RecordListScreenProps<T> & { workspaceId: string }) {
  const { colors, space } = useTheme();
  const { isDesktop } = useBreakpoint();
  const pagePadding = usePagePadding();
  const [search, setSearch] = useState("");
  const debounced = useDebouncedValue(search, SEARCH_DELAY_MS);
  const list = useRows(workspaceId, debounced);
  const rows = list.data?.pages.flat() ?? [];
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);

  const loadMore = () => {
    if (list.hasNextPage && !list.isFetchingNextPage) void list.fetchNextPage();
  };
  const footer = list.isFetchingNextPage ? (
    <div style={{ display: "flex", justifyContent: "center", padding: space.md }}>
      <Spinner color={colors.accent} label="Weitere werden geladen" />
    </div>
  ) : undefined;
  const empty = <EmptyState compact={isDesktop} title={texts.emptyTitle} description={texts.emptyDescription} />;

  let body: ReactNode;
  if (failedWithoutData(list)) {
    body = <ErrorState description={texts.loadError} error={list.error} onRetry={() => void list.refetch()} />;
  } else if (list.isPending) {
    body = (
      <div data-testid="list-loading" style={{ display: "flex", flexDirection: "column", gap: space.sm, padding: `0 ${pagePadding}px` }}>
        {[0, 1, 2].map((i) => (
          <Skeleton key={i} height={56} />
        ))}
      </div>
    );
  } else if (isDesktop) {
    body = (
      <Table
        style={{ marginLeft: pagePadding, marginRight: pagePadding, marginBottom: pagePadding }}
        columns={columns}
        data={rows}
        keyExtractor={keyFor}
        onRowPress={onOpen}
        emptyComponent={empty}
        onEndReached={loadMore}
        onEndReachedThreshold={END_THRESHOLD}
        footerComponent={footer}
      />
    );
  } else if (rows.length === 0) {
    body = empty;
  } else {
    body = (
      <div ref={setScroller} style={{ flex: 1, minHeight: 0, overflowY: "auto" }} onScroll={(e) => nearEnd(e) && loadMore()} data-testid="record-rows">
        <VirtualRows items={rows} keyFor={keyFor} scrollElement={scroller} estimateSize={56} renderRow={renderNarrowRow} />
        {footer}
      </div>
    );
  }

  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      <div style={{ padding: `${space.sm}px ${pagePadding}px ${space.md}px` }}>
        <SearchField
          value={search}
          onChangeText={setSearch}
          placeholder={texts.searchPlaceholder}
          accessibilityLabel="Suche"
          width={isDesktop ? 320 : undefined}
        />
      </div>
      <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>{body}</div>
    </div>
  );
}

function nearEnd(event: UIEvent<HTMLElement>): boolean {
  const el = event.currentTarget;
  return el.scrollHeight - el.scrollTop - el.clientHeight <= el.clientHeight * END_THRESHOLD;
}
