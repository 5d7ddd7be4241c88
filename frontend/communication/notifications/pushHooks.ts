// Push registration once per sign-in, and the handler of tapped push notifications.
import { useEffect, useRef } from "react";
import { useAppRouter } from "../../ui/app/routing";
import { RecordPath } from "../../ui/app/routing/appPaths";
import { addNotificationTapListener, registerForPushNotificationsAsync, registerPushToken } from "../../data/push";

/** Registers once per mount, at the first render with a user; a later user change does not register again. */
export function usePushRegistration(userId: string | null | undefined): void {
  const started = useRef(false);
  useEffect(() => {
    if (!userId || started.current) return;
    started.current = true;
    void (async () => {
      const result = await registerForPushNotificationsAsync();
      if (result.status === "unsupported") {
        console.info("[Push] Nicht verfügbar:", result.reason);
        return;
      }
      try {
        await registerPushToken({ token: result.token });
      } catch (error) {
        console.warn("[Push] Token-Registrierung fehlgeschlagen:", error);
      }
    })();
  }, [userId]);
}

/** A tapped notification about a lead opens that lead. */
export function usePushNotificationTapHandler(): void {
  const router = useAppRouter();
  const routerRef = useRef(router);
  routerRef.current = router;
  useEffect(() => {
    const subscription = addNotificationTapListener((payload) => {
      if (payload.entityType === "lead" && payload.entityId) routerRef.current.push(RecordPath.lead(payload.entityId));
    });
    return () => subscription?.remove();
  }, []);
}
