// Push registration of the device. Neither the desktop shell nor a plain web view offers a push
// service, so registration always answers "unsupported".
import { backendClient } from "../backend/client";

export type PushRegistrationResult =
  | { status: "registered"; token: string }
  | { status: "unsupported"; reason: string };

export const PUSH_UNSUPPORTED_REASON = "Web/Desktop wird aktuell nicht unterstützt.";

export async function registerForPushNotificationsAsync(): Promise<PushRegistrationResult> {
  return { status: "unsupported", reason: PUSH_UNSUPPORTED_REASON };
}

export async function unregisterPushToken(token: string): Promise<void> {
  const { error } = await backendClient.rpc("unregister_push_token", { p_token: token });
  if (error) throw error;
}
