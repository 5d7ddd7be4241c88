// Builds React Router's route objects from the route files found at build time. A file's path
// below routes/ is its route: "(group)" folders add a layout without an address part, "[id]"
// is a parameter, "index" the folder's default screen, "_layout" wraps its folder and
// "+not-found" takes every address that names no route.
import { createElement, type ComponentType } from "react";
import type { RouteObject } from "react-router";
import { rememberingArrival } from "../chunks";
import { lazyScreen } from "./LazyScreen";
import type { ChunkHandle } from "./loadAhead";
import { isGroupSegment } from "./paths";

export type RouteModule = { default: ComponentType };
/** A route file as the build hands it over: its module, or a loader of its module's own chunk. */
export type RouteSource = RouteModule | (() => Promise<RouteModule>);
export type RouteFiles = Readonly<Record<string, RouteSource>>;

export interface RouteTreeOptions {
  /** Shown while a screen's chunk loads. */
  loading?: ComponentType;
}

interface FolderNode {
  layout?: RouteSource;
  screens: Map<string, RouteSource>;
  folders: Map<string, FolderNode>;
}

const emptyFolder = (): FolderNode => ({ screens: new Map(), folders: new Map() });

/** "../../../routes/(app)/_layout.tsx" → "(app)/_layout". */
export function routeIdOfFile(file: string): string {
  const marker = "/routes/";
  const start = file.lastIndexOf(marker);
  const relative = start >= 0 ? file.slice(start + marker.length) : file.replace(/^\.?\//, "");
  return relative.replace(/\.(tsx|ts|jsx|js)$/, "");
}

function pathPart(name: string): string {
  const param = /^\[(.+)\]$/.exec(name);
  return param ? `:${param[1]}` : name;
}

/**
 * A route file's element; a loader becomes a screen that loads its chunk when first shown, and the
 * route's handle carries the loader (loadAhead.ts). One loader for both, so a chunk asked for ahead
 * is drawn at once when its route first draws.
 */
function drawing(source: RouteSource, layout: boolean, options: RouteTreeOptions): Pick<RouteObject, "element" | "handle"> {
  if (typeof source !== "function") return { element: createElement(source.default) };
  const load = rememberingArrival(source);
  const handle: ChunkHandle = { loadChunk: load, layout };
  return { element: createElement(lazyScreen(load, options.loading)), handle };
}

function buildFolder(node: FolderNode, prefix: string, options: RouteTreeOptions): RouteObject[] {
  const routes: RouteObject[] = [];
  for (const [name, module] of node.screens) {
    const id = prefix + name;
    const drawn = drawing(module, false, options);
    if (name === "index") routes.push({ id, index: true, ...drawn });
    else if (name === "+not-found") routes.push({ id, path: "*", ...drawn });
    else routes.push({ id, path: pathPart(name), ...drawn });
  }
  for (const [name, child] of node.folders) {
    const id = `${prefix}${name}/_layout`;
    const route: RouteObject = { id, children: buildFolder(child, `${prefix}${name}/`, options) };
    if (!isGroupSegment(name)) route.path = pathPart(name);
    if (child.layout) Object.assign(route, drawing(child.layout, true, options));
    routes.push(route);
  }
  return routes;
}

/** The route tree of the given files; the root layout (when there is one) wraps everything. */
export function buildRouteTree(files: RouteFiles, options: RouteTreeOptions = {}): RouteObject[] {
  const root = emptyFolder();
  for (const [file, module] of Object.entries(files)) {
    const parts = routeIdOfFile(file).split("/");
    const name = parts.pop() ?? "";
    let node = root;
    for (const part of parts) {
      let next = node.folders.get(part);
      if (!next) node.folders.set(part, (next = emptyFolder()));
      node = next;
    }
    if (name === "_layout") node.layout = module;
    else node.screens.set(name, module);
  }
  const rootRoute: RouteObject = { id: "_layout", path: "/", children: buildFolder(root, "", options) };
  if (root.layout) Object.assign(rootRoute, drawing(root.layout, true, options));
  return [rootRoute];
}
