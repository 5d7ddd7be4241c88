// The query keys of notifications and push preferences. List and count share the user's prefix, so
// one invalidation of `user` refetches both.
export const notificationKeys = {
  user: (userId: string) => ["notifications", userId] as const,
  list: (userId: string) => ["notifications", userId, "list"] as const,
  unreadCount: (userId: string) => ["notifications", userId, "unread-count"] as const,
  preferences: (userId: string, workspaceId: string) => ["notification-preferences", userId, workspaceId] as const,
};
