// The live feed of the user's notifications: every change refetches list and count together.
import { useQueryClient } from "@tanstack/react-query";
import { useTableChanges, type ChangeFeed } from "../../data/changeFeed";
import { notificationKeys } from "./keys";

const notificationsFeed: ChangeFeed = { prefix: "notifications-", table: "notifications", column: "user_id" };

export function useNotificationsRealtime(userId: string | null | undefined): void {
  const client = useQueryClient();
  useTableChanges(notificationsFeed, userId, (id) => void client.invalidateQueries({ queryKey: notificationKeys.user(id) }));
}
