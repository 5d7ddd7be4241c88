// Reads and writes of the user's notifications and push preference. Errors are passed on as the
// backend gave them: this feature has no texts of its own for them.
import { backendClient } from "../../data/client";
import { toBackendError } from "../../data/backendError";
import type { AppNotification, NotificationPreferences, UpdateNotificationPreferencesInput } from "./types";

export const PAGE_SIZE = 25;

export async function fetchNotifications({ userId, page }: { userId: string; page: number }): Promise<AppNotification[]> {
  const { data, error } = await backendClient
    .from("notifications")
    .select("*")
    .eq("user_id", userId)
    .order("created_at", { ascending: false })
    .range(page * PAGE_SIZE, page * PAGE_SIZE + PAGE_SIZE - 1);
  if (error) throw toBackendError(error);
  return (data ?? []) as AppNotification[];
}

/** A head request with an exact count: no rows travel. */
export async function fetchUnreadNotificationCount(userId: string): Promise<number> {
  const { count, error } = await backendClient
    .from("notifications")
    .select("id", { count: "exact", head: true })
    .eq("user_id", userId)
    .is("read_at", null);
  if (error) throw toBackendError(error);
  return count ?? 0;
}

export async function markNotificationRead(notificationId: string): Promise<void> {
  const { error } = await backendClient.rpc("mark_notification_read", { p_notification_id: notificationId });
  if (error) throw toBackendError(error);
}

/** Which rows count as "all" is the backend's decision: no user id is sent. */
export async function markAllNotificationsRead(): Promise<void> {
  const { error } = await backendClient.rpc("mark_all_notifications_read", {});
  if (error) throw toBackendError(error);
}

export async function fetchNotificationPreferences(userId: string, workspaceId: string): Promise<NotificationPreferences | null> {
  const { data, error } = await backendClient
    .from("notification_preferences")
    .select("*")
    .eq("user_id", userId)
    .eq("workspace_id", workspaceId)
    .maybeSingle();
  if (error) throw toBackendError(error);
  return (data ?? null) as NotificationPreferences | null;
}

/**
 * A known row is updated by its id. Without one the row is written as an upsert on the user and
 * workspace, so a read that failed or came too late cannot make a second row or fail on the first.
 */
export function preferenceWrite(input: UpdateNotificationPreferencesInput) {
  return input.existingId
    ? ({ kind: "update", id: input.existingId, values: { push_enabled: input.pushEnabled } } as const)
    : ({
        kind: "upsert",
        values: { user_id: input.userId, workspace_id: input.workspaceId, push_enabled: input.pushEnabled },
        onConflict: "user_id,workspace_id",
      } as const);
}

export async function updateNotificationPreferences(input: UpdateNotificationPreferencesInput): Promise<void> {
  const write = preferenceWrite(input);
  const table = backendClient.from("notification_preferences");
  const { error } =
    write.kind === "update"
      ? await table.update(write.values).eq("id", write.id)
      : await table.upsert(write.values, { onConflict: write.onConflict });
  if (error) throw toBackendError(error);
}
