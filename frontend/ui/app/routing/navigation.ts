// Navigation by full route paths. The router registers itself here so that code outside React
// (sign-out, deep links, goBackOr) can move between screens too.
import { useMemo } from "react";
import { useMatches, useNavigate, useParams, useSearchParams } from "react-router";
import { routeUrl, segmentsOfRouteId, type RouteParams } from "./paths";

export interface Navigator {
  navigate(to: number): unknown;
  navigate(to: string, options?: { replace?: boolean }): unknown;
}

let active: Navigator | null = null;

export function setActiveNavigator(next: Navigator | null): void {
  active = next;
}

export function pushRoute(path: string, params?: RouteParams): void {
  void active?.navigate(routeUrl(path, params));
}

export function replaceRoute(path: string, params?: RouteParams): void {
  void active?.navigate(routeUrl(path, params), { replace: true });
}

/** React Router numbers the entries of the page's history; 0 is the first one of this page. */
export function canGoBack(): boolean {
  const state: unknown = typeof window === "undefined" ? null : window.history.state;
  const idx = (state as { idx?: unknown } | null)?.idx;
  return typeof idx === "number" && idx > 0;
}

/** Back one screen when there is one, else replace the current route with `path`. */
export function goBackOr(path: string): void {
  if (canGoBack()) void active?.navigate(-1);
  else replaceRoute(path);
}

export interface AppRouter {
  push: (path: string, params?: RouteParams) => void;
  replace: (path: string, params?: RouteParams) => void;
  back: () => void;
}

export function useAppRouter(): AppRouter {
  const navigate = useNavigate();
  return useMemo(
    () => ({
      push: (path, params) => void navigate(routeUrl(path, params)),
      replace: (path, params) => void navigate(routeUrl(path, params), { replace: true }),
      back: () => void navigate(-1),
    }),
    [navigate],
  );
}

/** The segments of the current screen's route file, groups included. */
export function useSegments(): string[] {
  const matches = useMatches();
  const id = matches[matches.length - 1]?.id ?? "";
  return useMemo(() => (id === "_layout" ? [] : segmentsOfRouteId(id)), [id]);
}

/** Path parameters and query parameters of the current route, in one record. */
export function useRouteParams(): Readonly<Record<string, string | undefined>> {
  const pathParams = useParams();
  const [search] = useSearchParams();
  return useMemo(() => {
    const all: Record<string, string | undefined> = {};
    search.forEach((value, key) => {
      all[key] = value;
    });
    return { ...all, ...pathParams };
  }, [pathParams, search]);
}
