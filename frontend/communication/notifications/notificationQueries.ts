// Cached notifications, the unread count and push preferences, and the writes that change them.
import { useInfiniteQuery, useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import type { ForDisk } from "../../data";
import { notificationKeys } from "./keys";
import {
  fetchNotificationPreferences,
  fetchNotifications,
  fetchUnreadNotificationCount,
  markAllNotificationsRead,
  markNotificationRead,
  updateNotificationPreferences,
} from "./notificationApi";
import { countAfterMark, markReadInPages, nextNotificationPage, type NotificationPages } from "./readMarks";
import type { AppNotification } from "./types";

/**
 * Bodies of notifications may quote mail (a subject, a suggestion made from a mail), and mail text
 * never lies on disk: the stored copy keeps the rows with their titles, the bodies come with the
 * next read.
 */
export const notificationsForDisk: ForDisk = (data) => {
  const pages = data as { pages?: AppNotification[][] } | undefined;
  if (!pages || !Array.isArray(pages.pages)) return data;
  return { ...pages, pages: pages.pages.map((page) => page.map((row) => ({ ...row, body: null }))) };
};

export function useNotifications(userId: string | null | undefined) {
  return useInfiniteQuery({
    meta: { forDisk: notificationsForDisk },
    queryKey: notificationKeys.list(userId ?? ""),
    queryFn: ({ pageParam }) => fetchNotifications({ userId: userId as string, page: pageParam }),
    initialPageParam: 0,
    getNextPageParam: (lastPage: AppNotification[], allPages: AppNotification[][]) => nextNotificationPage(lastPage, allPages),
    enabled: Boolean(userId),
  });
}

export function useUnreadNotificationCount(userId: string | null | undefined) {
  return useQuery({
    queryKey: notificationKeys.unreadCount(userId ?? ""),
    queryFn: () => fetchUnreadNotificationCount(userId as string),
    enabled: Boolean(userId),
    staleTime: 30_000,
    refetchInterval: 300_000,
  });
}

interface MarkReadContext {
  list: NotificationPages | undefined;
  count: number | undefined;
}

/** Marks one row read at once in list and count; a failed call puts both back. */
export function useMarkNotificationRead(userId: string) {
  const client = useQueryClient();
  const listKey = notificationKeys.list(userId);
  const countKey = notificationKeys.unreadCount(userId);
  return useMutation<void, Error, string, MarkReadContext>({
    mutationFn: (notificationId) => markNotificationRead(notificationId),
    onMutate: async (notificationId) => {
      // A reply that started earlier must not overwrite the change.
      await client.cancelQueries({ queryKey: listKey });
      await client.cancelQueries({ queryKey: countKey });
      const list = client.getQueryData<NotificationPages>(listKey);
      const count = client.getQueryData<number>(countKey);
      let wasUnread = false;
      if (list) {
        const marked = markReadInPages(list, notificationId, new Date().toISOString());
        wasUnread = marked.wasUnread;
        client.setQueryData(listKey, marked.pages);
      }
      if (typeof count === "number") client.setQueryData(countKey, countAfterMark(count, wasUnread));
      return { list, count };
    },
    onError: (_error, _id, kept) => {
      if (kept?.list) client.setQueryData(listKey, kept.list);
      if (typeof kept?.count === "number") client.setQueryData(countKey, kept.count);
    },
    onSettled: () => void client.invalidateQueries({ queryKey: notificationKeys.user(userId) }),
  });
}

/** Nothing changes before the reply: list and badges follow the refetch. */
export function useMarkAllNotificationsRead(userId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: () => markAllNotificationsRead(),
    onSuccess: () => void client.invalidateQueries({ queryKey: notificationKeys.user(userId) }),
  });
}

export function useNotificationPreferences(userId: string | null | undefined, workspaceId: string | null | undefined) {
  return useQuery({
    queryKey: notificationKeys.preferences(userId ?? "", workspaceId ?? ""),
    queryFn: () => fetchNotificationPreferences(userId as string, workspaceId as string),
    enabled: Boolean(userId) && Boolean(workspaceId),
  });
}

/** The save counts as running until the preferences have been read again, so the switch stays off-limits meanwhile. */
export function useSetPushEnabled(userId: string, workspaceId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ pushEnabled, existingId }: { pushEnabled: boolean; existingId: string | null }) =>
      updateNotificationPreferences({ userId, workspaceId, pushEnabled, existingId }),
    onSuccess: () => client.invalidateQueries({ queryKey: notificationKeys.preferences(userId, workspaceId) }),
  });
}
