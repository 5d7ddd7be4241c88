// The page's router: the route files below routes/, found at build time.
import { useEffect } from "react";
import { createBrowserRouter, RouterProvider } from "react-router";
import { setRouteReplacer } from "../../../backend/navigation";
import { replaceRoute, setActiveNavigator } from "./navigation";
import { buildRouteTree, type RouteFiles } from "./routeTree";

export function createFileRouter(files: RouteFiles) {
  const router = createBrowserRouter(buildRouteTree(files));
  // Registered at once, so a deep link or sign-out before the first effect still navigates.
  setActiveNavigator(router);
  setRouteReplacer((path) => replaceRoute(path));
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
