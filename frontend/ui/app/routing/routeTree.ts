// Builds React Router's route objects from the route files found at build time. A file's path
// below routes/ is its route: "(group)" folders add a layout without an address part, "[id]"
// is a parameter, "index" the folder's default screen, "_layout" wraps its folder and
// "+not-found" takes every address that names no route.
import type { ComponentType } from "react";
import { createElement } from "react";
import type { RouteObject } from "react-router";
import { isGroupSegment } from "./paths";

export type RouteModule = { default: ComponentType };
export type RouteFiles = Readonly<Record<string, RouteModule>>;

interface FolderNode {
  layout?: RouteModule;
  screens: Map<string, RouteModule>;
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

function element(module: RouteModule) {
  return createElement(module.default);
}

function buildFolder(node: FolderNode, prefix: string): RouteObject[] {
  const routes: RouteObject[] = [];
  for (const [name, module] of node.screens) {
    const id = prefix + name;
    if (name === "index") routes.push({ id, index: true, element: element(module) });
    else if (name === "+not-found") routes.push({ id, path: "*", element: element(module) });
    else routes.push({ id, path: pathPart(name), element: element(module) });
  }
  for (const [name, child] of node.folders) {
    const id = `${prefix}${name}/_layout`;
    const route: RouteObject = { id, children: buildFolder(child, `${prefix}${name}/`) };
    if (!isGroupSegment(name)) route.path = pathPart(name);
    if (child.layout) route.element = element(child.layout);
    routes.push(route);
  }
  return routes;
}

/** The route tree of the given files; the root layout (when there is one) wraps everything. */
export function buildRouteTree(files: RouteFiles): RouteObject[] {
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
  const rootRoute: RouteObject = { id: "_layout", path: "/", children: buildFolder(root, "") };
  if (root.layout) rootRoute.element = element(root.layout);
  return [rootRoute];
}
