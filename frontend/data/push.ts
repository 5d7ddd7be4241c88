// Push registration of the device. Neither the desktop shell nor a plain web view offers a push
// service, so registration always answers "unsupported" and no tap ever arrives.
import { backendClient } from "./client";
import { toBackendError } from "./backendError";

export type PushRegistrationResult =
  | { status: "registered"; token: string }
  | { status: "unsupported"; reason: string };

export const PUSH_UNSUPPORTED_REASON = "Web/Desktop wird aktuell nicht unterstützt.";

/** The service a registered token would belong to; no build of this page has one yet. */
export const PUSH_PROVIDER = "webpush";

export interface PushTapPayload {
  entityType?: string;
  entityId?: string;
}

export interface PushTapSubscription {
  remove(): void;
}

export async function registerForPushNotificationsAsync(): Promise<PushRegistrationResult> {
  return { status: "unsupported", reason: PUSH_UNSUPPORTED_REASON };
}

/** Without a push service the listener is kept and never called. */
export function addNotificationTapListener(_callback: (payload: PushTapPayload) => void): PushTapSubscription | null {
  return { remove() {} };
}

export async function registerPushToken({ token, deviceId }: { token: string; deviceId?: string }): Promise<unknown> {
  const { data, error } = await backendClient.rpc("register_push_token", {
    p_token: token,
    p_platform: "web",
    p_provider: PUSH_PROVIDER,
    ...(deviceId ? { p_device_id: deviceId } : {}),
  });
  if (error) throw toBackendError(error);
  return data;
}

export async function unregisterPushToken(token: string): Promise<void> {
  const { error } = await backendClient.rpc("unregister_push_token", { p_token: token });
  if (error) throw toBackendError(error);
}
