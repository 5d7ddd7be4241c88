// The live feed of the user's notifications: every change refetches list and count together.
import { useQueryClient } from "@tanstack/react-query";
import { useEffect } from "react";
import { watchTableChanges } from "../../data/changeFeed";
import { notificationKeys } from "./keys";

// Channel names stay unique for the life of the page, so a resubscription never meets the old one.
let channelCounter = 0;

export function notificationChannelName(userId: string): string {
  channelCounter += 1;
  return `notifications-${userId}-${channelCounter}`;
}

export function useNotificationsRealtime(userId: string | null | undefined): void {
  const client = useQueryClient();
  useEffect(() => {
    if (!userId) return;
    return watchTableChanges(notificationChannelName(userId), { table: "notifications", filter: `user_id=eq.${userId}` }, () => {
      void client.invalidateQueries({ queryKey: notificationKeys.user(userId) });
    });
  }, [client, userId]);
}
