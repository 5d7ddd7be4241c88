// The records of the notification list and of the push preference.

/** One row of the user's notifications; unread while `read_at` is null. */
export interface AppNotification {
  id: string;
  user_id: string;
  workspace_id?: string | null;
  title: string;
  body: string | null;
  entity_type: string | null;
  entity_id: string | null;
  read_at: string | null;
  created_at: string;
}

/** The user's push preference in one workspace (at most one row per user and workspace). */
export interface NotificationPreferences {
  id: string;
  user_id: string;
  workspace_id: string;
  push_enabled: boolean;
}

export interface UpdateNotificationPreferencesInput {
  userId: string;
  workspaceId: string;
  pushEnabled: boolean;
  existingId: string | null;
}
