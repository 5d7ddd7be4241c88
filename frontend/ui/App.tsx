// The page: the file router over the route files below routes/. The sign-in path (the root
// layout, the index redirect, the (auth) layout and the sign-in screen) comes with the entry; every
// other route file, the signed-in area's gate and layouts included, is a chunk of its own that loads
// when its route is first opened, with the kit's spinner in its place meanwhile. A new route file
// is split this way without anything to register.
import { createFileRouter, FileRouter, loadRouteChunksAhead, type RouteFiles, type RouteModule } from "./app/routing";
import { AppPath } from "./app/routing/appPaths";
import { LoadingScreen } from "./app/LoadingScreen";
import { QUERY_CACHE_KEY } from "../data";

const inEntry = import.meta.glob<RouteModule>(
  ["../routes/_layout.tsx", "../routes/index.tsx", "../routes/\\(auth\\)/_layout.tsx", "../routes/\\(auth\\)/login.tsx"],
  { eager: true, base: "../routes" },
);
const onDemand = import.meta.glob<RouteModule>([
  "../routes/**/*.tsx",
  "!../routes/_layout.tsx",
  "!../routes/index.tsx",
  "!../routes/\\(auth\\)/_layout.tsx",
  "!../routes/\\(auth\\)/login.tsx",
], { base: "../routes" });

const routeFiles: RouteFiles = { ...onDemand, ...inEntry };
const router = createFileRouter(routeFiles, { loading: LoadingScreen });

// A kept query cache means the last user of this window did not sign out, so a start at "/" or on
// the home screen will most likely show home: its code (the signed-in area's gate and layouts with
// it) is asked for now, while the session is read from the credential store, instead of after it.
// Signed out, no screen's code is loaded ahead.
// By its keys alone: the cache's value is large, and the persister reads it anyway.
function storageHasKey(storage: Storage, key: string): boolean {
  for (let i = 0; i < storage.length; i++) if (storage.key(i) === key) return true;
  return false;
}
function loadHomeAheadWhenKept(): void {
  try {
    const path = window.location.pathname;
    if ((path === "/" || path === "/home") && storageHasKey(window.localStorage, QUERY_CACHE_KEY)) {
      loadRouteChunksAhead(AppPath.home, true);
    }
  } catch {
    // No storage: nothing kept, nothing to load ahead.
  }
}
loadHomeAheadWhenKept();

export function App() {
  return <FileRouter router={router} />;
}
