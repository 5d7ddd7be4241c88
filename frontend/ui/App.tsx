// The page: the file router over the route files below routes/. The sign-in path and the app shell
// (every layout, the index redirect, the not-found screen, the screens of (auth) and the
// no-organization screen) come with the entry; every other route file is a chunk of its own that
// loads, with the kit's spinner in the screen's place, when its screen is first opened. A new route
// file is split this way without anything to register.
import { createFileRouter, FileRouter, type RouteFiles, type RouteModule } from "./app/routing";
import { LoadingScreen } from "./app/LoadingScreen";
import { QUERY_CACHE_KEY } from "../data";

const inEntry = import.meta.glob<RouteModule>(
  [
    "../routes/**/_layout.tsx",
    "../routes/index.tsx",
    "../routes/+not-found.tsx",
    "../routes/\\(auth\\)/**/*.tsx",
    "../routes/\\(app\\)/no-organization.tsx",
  ],
  { eager: true },
);
const onDemand = import.meta.glob<RouteModule>([
  "../routes/**/*.tsx",
  "!../routes/**/_layout.tsx",
  "!../routes/index.tsx",
  "!../routes/+not-found.tsx",
  "!../routes/\\(auth\\)/**/*.tsx",
  "!../routes/\\(app\\)/no-organization.tsx",
]);

const routeFiles: RouteFiles = { ...onDemand, ...inEntry };

// A kept query cache means the last user of this window did not sign out, so a start at "/" or on
// the home screen will most likely show home: its code is asked for now, while the session is read
// from the credential store, instead of after it. Signed out, nothing is loaded ahead.
const HOME_ROUTE_FILE = "../routes/(app)/(tabs)/home/index.tsx";
// By its keys alone: the cache's value is large, and the persister reads it anyway.
function storageHasKey(storage: Storage, key: string): boolean {
  for (let i = 0; i < storage.length; i++) if (storage.key(i) === key) return true;
  return false;
}
function loadHomeAheadWhenKept(): void {
  try {
    const path = window.location.pathname;
    if ((path === "/" || path === "/home") && storageHasKey(window.localStorage, QUERY_CACHE_KEY)) {
      onDemand[HOME_ROUTE_FILE]?.().catch(() => undefined);
    }
  } catch {
    // No storage: nothing kept, nothing to load ahead.
  }
}
loadHomeAheadWhenKept();
const router = createFileRouter(routeFiles, { loading: LoadingScreen });

export function App() {
  return <FileRouter router={router} />;
}
