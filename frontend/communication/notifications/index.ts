export {
  fetchUnreadNotificationCount,
  notificationsKey,
  unreadCountKey,
  useNotificationsRealtime,
  useUnreadNotificationCount,
} from "./unreadCount";
