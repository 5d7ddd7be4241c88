export { routeUrl, segmentsOfRouteId, isGroupSegment, type RouteParams } from "./paths";
export {
  buildRouteTree,
  routeIdOfFile,
  type RouteFiles,
  type RouteModule,
  type RouteSource,
  type RouteTreeOptions,
} from "./routeTree";
export {
  canGoBack,
  goBackOr,
  pushRoute,
  replaceRoute,
  setActiveNavigator,
  useAppRouter,
  useRouteParams,
  useSegments,
  type AppRouter,
} from "./navigation";
export { loadRouteChunksAhead } from "./loadAhead";
export { Redirect } from "./Redirect";
export { createFileRouter, FileRouter } from "./FileRouter";
