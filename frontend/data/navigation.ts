// The router registers how a full route path (with its groups) replaces the current route; the
// session layer only names where to go.
export type RouteReplacer = (path: string) => void;

let replacer: RouteReplacer | null = null;

export function setRouteReplacer(next: RouteReplacer | null): void {
  replacer = next;
}

export function replaceRoute(path: string): void {
  replacer?.(path);
}
