// Pure changes of the cached list: marking one row read, and counting what is still unread.
import type { InfiniteData } from "@tanstack/react-query";
import { PAGE_SIZE } from "./notificationApi";
import type { AppNotification } from "./types";

export type NotificationPages = InfiniteData<AppNotification[], number>;

/** The row with `id` read at `nowIso` (a row already read keeps its time) in every page. */
export function markReadInPages(
  pages: NotificationPages,
  id: string,
  nowIso: string,
): { pages: NotificationPages; wasUnread: boolean } {
  let wasUnread = false;
  const next = pages.pages.map((page) =>
    page.map((row) => {
      if (row.id !== id) return row;
      if (row.read_at === null) wasUnread = true;
      return { ...row, read_at: row.read_at ?? nowIso };
    }),
  );
  return { pages: { ...pages, pages: next }, wasUnread };
}

/** The count after one row was marked: one less when that row was unread, never below 0. */
export function countAfterMark(count: number, wasUnread: boolean): number {
  return wasUnread ? Math.max(0, count - 1) : count;
}

/** Unread rows among the loaded pages (the screen's subtitle; the badge counts on the backend). */
export function unreadAmong(pages: readonly (readonly AppNotification[])[]): number {
  return pages.reduce((sum, page) => sum + page.filter((row) => row.read_at === null).length, 0);
}

/** A further page exists while the last one was full; its number is the count of pages loaded. */
export function nextNotificationPage(lastPage: readonly unknown[], allPages: readonly unknown[]): number | undefined {
  return lastPage.length === PAGE_SIZE ? allPages.length : undefined;
}
