// Links of the application's URL scheme, handed over by the desktop host.
import { useEffect } from "react";
import { invoke, isDesktopShell, listen, type UnlistenFn } from "../../../data/hostBridge";
import { replaceRoute } from "../routing";
import { AppPath } from "../routing/appPaths";

export const DEEP_LINK_EVENT = "deep-link://new-url";

export interface DeepLinkRoute {
  path: string;
  params: Record<string, string>;
}

/** The screen a link opens, or null for links that name nothing we know. */
export function deepLinkRoute(text: string): DeepLinkRoute | null {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  const target = (url.hostname || url.pathname.replace(/^\/+/, "")).toLowerCase();
  if (target === "reset-password") {
    const code = url.searchParams.get("code");
    return code ? { path: AppPath.resetPassword, params: { code } } : null;
  }
  if (target === "invite") {
    const token = url.searchParams.get("token");
    return token ? { path: AppPath.invite, params: { token } } : null;
  }
  return null;
}

export function routeDeepLink(text: string): void {
  const route = deepLinkRoute(text);
  if (route) replaceRoute(route.path, route.params);
}

function firstUrl(list: unknown): string | null {
  if (!Array.isArray(list)) return null;
  const first: unknown = list[0];
  return typeof first === "string" ? first : null;
}

/** Routes the link the process started with and every later one, while mounted. */
export function useDesktopDeepLinks(): void {
  useEffect(() => {
    if (!isDesktopShell()) return;
    let running = true;
    let stop: UnlistenFn | null = null;
    invoke<unknown>("plugin:deep-link|get_current").then(
      (urls) => {
        const url = firstUrl(urls);
        if (running && url) routeDeepLink(url);
      },
      () => {},
    );
    listen<unknown>(DEEP_LINK_EVENT, (event) => {
      const url = firstUrl(event.payload);
      if (running && url) routeDeepLink(url);
    }).then(
      (unlisten) => {
        if (running) stop = unlisten;
        else void unlisten().catch(() => {});
      },
      () => {},
    );
    return () => {
      running = false;
      void stop?.().catch(() => {});
    };
  }, []);
}
