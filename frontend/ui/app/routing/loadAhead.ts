// Route files whose code is a chunk of their own carry its loader, so the chunks of an address can
// be asked for before their routes draw: the layouts of the address side by side rather than each
// after the one above it has loaded, and a screen's own only where it is about to open.
import { matchRoutes, type RouteObject } from "react-router";
import { routeUrl } from "./paths";

export interface ChunkHandle {
  loadChunk: () => Promise<unknown>;
  /** A layout wraps screens; it is no screen of its own. */
  layout: boolean;
}

function chunkHandleOf(handle: unknown): ChunkHandle | null {
  const candidate = handle as Partial<ChunkHandle> | null | undefined;
  return typeof candidate?.loadChunk === "function" ? (candidate as ChunkHandle) : null;
}

export interface MatchedRoute {
  route: { handle?: unknown };
}

// Each chunk is asked for once; one that failed may be asked for again.
const asked = new WeakSet<ChunkHandle>();

/** Asks for the chunks of the matched layouts, and of the matched screen too with `withScreen`. */
export function loadMatchedChunks(matches: readonly MatchedRoute[], withScreen: boolean): void {
  for (const match of matches) {
    const chunk = chunkHandleOf(match.route.handle);
    if (!chunk || asked.has(chunk) || !(withScreen || chunk.layout)) continue;
    asked.add(chunk);
    // A chunk that fails here fails again, visibly, when its route draws.
    chunk.loadChunk().catch(() => asked.delete(chunk));
  }
}

let pageRoutes: RouteObject[] = [];

/** The router registers its routes here, so code outside it can ask for an address's chunks. */
export function setRoutesForLoadAhead(routes: RouteObject[]): void {
  pageRoutes = routes;
}

/** Asks for the chunks of a full route path's layouts, and of its screen too with `withScreen`. */
export function loadRouteChunksAhead(path: string, withScreen = false): void {
  loadMatchedChunks(matchRoutes(pageRoutes, routeUrl(path)) ?? [], withScreen);
}
