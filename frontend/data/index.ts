// The page's backend access and session layer.
export { env, type BuildEnv } from "./env";
export { backendClient, serverReach } from "./client";
export { BackendError, toBackendError } from "./backendError";
export { OFFLINE_ERROR_MESSAGE, getIsOnline, useOnlineStatus } from "./connectivity";
export { secureStoreAdapter } from "./secureStore";
export { createChunkedStorage, type AsyncStorage, type RawStorage } from "./chunkedStorage";
export { SessionProvider, useAuthSession, useSession, type AuthSession, type SessionState } from "./session";
export {
  exchangeRecoveryCode,
  requestPasswordReset,
  signInWithPassword,
  signOut,
  signUpWithPassword,
  updatePassword,
} from "./auth";
export { translateAuthError } from "./authErrors";
export { useSignOut } from "./useSignOut";
export { setRouteReplacer, SIGN_IN_ROUTE, type RouteReplacer } from "./navigation";
export { NOT_PERSISTED, QUERY_CACHE_KEY, QUERY_PERSIST_MAX_AGE, queryClient, queryPersister, shouldPersistQuery, type ForDisk } from "./queryClient";
export { QueryCacheProvider } from "./QueryCacheProvider";
export {
  createErrorTranslator,
  DEFAULT_ERROR_FALLBACK,
  SHARED_ERROR_TEXTS,
  type ErrorCodeTable,
  type ErrorTranslator,
} from "./errorTranslator";
export { containsPattern, escapeLikeText } from "./search";
export { fetchBootstrap, useBootstrap, bootstrapKey } from "./bootstrap";
export type * from "./bootstrapTypes";
export { ALL_WORKSPACES, useWorkspaceStore, type WorkspaceSelection } from "./workspaceStore";
export {
  useActiveWorkspace,
  usePermission,
  usePermissionIn,
  useSyncWorkspaceSelection,
  type ActiveWorkspaceState,
} from "./activeWorkspace";
export {
  displayNameFor,
  fetchProfilesByIds,
  fetchWorkspaceMembers,
  oneRowPerUser,
  useWorkspaceMembers,
  workspaceMembersKey,
  type ProfileSummary,
  type WorkspaceMember,
} from "./members";
export { failedWithoutData, isFailedRefresh, isRecordUnavailable, readFailureReason, ReadStateError } from "./readFailure";
export { refreshFailureOf, retryFailedReads, useRefreshFailure, type RefreshFailure } from "./refreshFailures";
export { useSessionEndNotice } from "./sessionEnd";
