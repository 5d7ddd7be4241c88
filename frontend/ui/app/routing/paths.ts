// Route paths name screens by their files, groups included ("/(app)/(tabs)/crm/lead/42"); the
// address bar shows them without groups ("/crm/lead/42"). Parameters that are not path segments
// travel as the query string.

export type RouteParams = Readonly<Record<string, string | number | null | undefined>>;

const GROUP = /^\(.+\)$/;

export function isGroupSegment(segment: string): boolean {
  return GROUP.test(segment);
}

/** The page address of a full route path with its groups, plus the parameters as query. */
export function routeUrl(path: string, params?: RouteParams): string {
  const [pathname = "", existingQuery = ""] = path.split("?", 2);
  const parts = pathname.split("/").filter((s) => s !== "" && !isGroupSegment(s));
  if (parts[parts.length - 1] === "index") parts.pop();
  const query = new URLSearchParams(existingQuery);
  for (const [key, value] of Object.entries(params ?? {})) {
    if (value !== null && value !== undefined) query.set(key, String(value));
  }
  const search = query.toString();
  return `/${parts.join("/")}${search ? `?${search}` : ""}`;
}

/**
 * The segments of a route file id ("(app)/(tabs)/crm/index" → ["(app)", "(tabs)", "crm"]): groups
 * stay, a trailing index or layout is no segment.
 */
export function segmentsOfRouteId(id: string): string[] {
  const parts = id.split("/").filter((s) => s !== "");
  const last = parts[parts.length - 1];
  if (last === "index" || last === "_layout") parts.pop();
  return parts;
}
