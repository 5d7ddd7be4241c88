export { notificationKeys } from "./keys";
export {
  fetchNotificationPreferences,
  fetchNotifications,
  fetchUnreadNotificationCount,
  markAllNotificationsRead,
  markNotificationRead,
  PAGE_SIZE,
  updateNotificationPreferences,
} from "./notificationApi";
export {
  useMarkAllNotificationsRead,
  useMarkNotificationRead,
  useNotificationPreferences,
  useNotifications,
  useSetPushEnabled,
  useUnreadNotificationCount,
} from "./notificationQueries";
export { useNotificationsRealtime } from "./realtime";
export { usePushNotificationTapHandler, usePushRegistration } from "./pushHooks";
export { formatRelativeTime, NOTIFICATION_ENTITY_ICONS, notificationTarget } from "./presentation";
export type { AppNotification, NotificationPreferences } from "./types";
