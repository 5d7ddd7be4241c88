// The page-wide connectivity flag. It starts as online and only changes when a report says
// explicitly that the device is not connected (an unknown state counts as connected).
import { useEffect, useState } from "react";

export const OFFLINE_ERROR_MESSAGE = "Keine Internetverbindung. Bearbeiten ist offline nicht möglich.";
/** The code of the offline answer, beside its message. */
export const OFFLINE_ERROR_CODE = "OFFLINE";

export type ConnectivityListener = (online: boolean) => void;

export interface Connectivity {
  getIsOnline(): boolean;
  // `connected` null/undefined means the monitor does not know.
  report(connected: boolean | null | undefined): void;
  subscribe(listener: ConnectivityListener): () => void;
}

export function createConnectivity(): Connectivity {
  let online = true;
  const listeners: ConnectivityListener[] = [];
  return {
    getIsOnline: () => online,
    report(connected) {
      const next = connected !== false;
      if (next === online) return;
      online = next;
      for (const listener of [...listeners]) listener(next);
    },
    subscribe(listener) {
      listeners.push(listener);
      return () => {
        const index = listeners.indexOf(listener);
        if (index >= 0) listeners.splice(index, 1);
      };
    },
  };
}

// Feeds the flag from the web view's online/offline state, once per page.
export function watchBrowserConnectivity(target: Connectivity, win: Window | undefined): void {
  if (!win) return;
  target.report(win.navigator.onLine);
  win.addEventListener("online", () => target.report(true));
  win.addEventListener("offline", () => target.report(false));
}

export const connectivity = createConnectivity();
watchBrowserConnectivity(connectivity, typeof window === "undefined" ? undefined : window);

export function getIsOnline(): boolean {
  return connectivity.getIsOnline();
}

export function useOnlineStatus(): boolean {
  const [online, setOnline] = useState(connectivity.getIsOnline);
  useEffect(() => {
    setOnline(connectivity.getIsOnline());
    return connectivity.subscribe(setOnline);
  }, []);
  return online;
}
