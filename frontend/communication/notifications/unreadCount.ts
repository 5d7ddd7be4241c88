// The number of the user's unread notifications, and the live feed that keeps it current.
import { useQuery } from "@tanstack/react-query";
import { useEffect } from "react";
import { backendClient } from "../../backend/client";
import { queryClient } from "../../backend/queryClient";
import { createErrorTranslator } from "../../backend/errorTranslator";

export const notificationsKey = (userId: string) => ["notifications", userId] as const;
export const unreadCountKey = (userId: string) => ["notifications", userId, "unread-count"] as const;

const translateNotificationError = createErrorTranslator({});

export async function fetchUnreadNotificationCount(userId: string): Promise<number> {
  const { count, error } = await backendClient
    .from("notifications")
    .select("id", { count: "exact", head: true })
    .eq("user_id", userId)
    .is("read_at", null);
  if (error) throw new Error(translateNotificationError(error.message));
  return count ?? 0;
}

export function useUnreadNotificationCount(userId: string | null | undefined) {
  return useQuery({
    queryKey: unreadCountKey(userId ?? ""),
    queryFn: () => fetchUnreadNotificationCount(userId as string),
    enabled: Boolean(userId),
    staleTime: 30_000,
    refetchInterval: 300_000,
  });
}

let channelCounter = 0;

/** Every change to the user's notifications refetches list and count. */
export function useNotificationsRealtime(userId: string | null | undefined): void {
  useEffect(() => {
    if (!userId) return;
    channelCounter += 1;
    const channel = backendClient
      .channel(`notifications-${userId}-${channelCounter}`)
      .on("postgres_changes", { event: "*", schema: "public", table: "notifications", filter: `user_id=eq.${userId}` }, () => {
        void queryClient.invalidateQueries({ queryKey: notificationsKey(userId) });
      })
      .subscribe();
    return () => {
      void backendClient.removeChannel(channel);
    };
  }, [userId]);
}
