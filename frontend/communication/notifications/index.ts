// Notifications: the unread count, the live feed and push, as the app shell uses them.
export { useUnreadNotificationCount } from "./notificationQueries";
export { useNotificationsRealtime } from "./realtime";
export { usePushNotificationTapHandler, usePushRegistration } from "./pushHooks";
