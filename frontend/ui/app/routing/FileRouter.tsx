// The page's router: the route files below routes/, found at build time.
import { useEffect } from "react";
import { createBrowserRouter, RouterProvider } from "react-router";
import { setRouteReplacer } from "../../../data/navigation";
import { loadMatchedChunks, setRoutesForLoadAhead } from "./loadAhead";
import { replaceRoute, setActiveNavigator } from "./navigation";
import { buildRouteTree, type RouteFiles, type RouteTreeOptions } from "./routeTree";

// The desktop host opens the page as "/index.html"; that address is the page's root.
function normaliseStartAddress(): void {
  const { pathname, search, hash } = window.location;
  if (pathname === "/index.html") window.history.replaceState(window.history.state, "", `/${search}${hash}`);
}

export function createFileRouter(files: RouteFiles, options: RouteTreeOptions = {}) {
  normaliseStartAddress();
  const router = createBrowserRouter(buildRouteTree(files, options));
  // Registered at once, so a deep link or sign-out before the first effect still navigates.
  setActiveNavigator(router);
  setRouteReplacer((path) => replaceRoute(path));
  // The layouts of an address load side by side; each screen's own chunk waits until it opens.
  setRoutesForLoadAhead(router.routes);
  loadMatchedChunks(router.state.matches, false);
  router.subscribe((state) => loadMatchedChunks(state.matches, false));
  return router;
}

export function FileRouter({ router }: { router: ReturnType<typeof createFileRouter> }) {
  useEffect(() => {
    setActiveNavigator(router);
    setRouteReplacer((path) => replaceRoute(path));
    return () => {
      setActiveNavigator(null);
      setRouteReplacer(null);
    };
  }, [router]);
  return <RouterProvider router={router} />;
}
