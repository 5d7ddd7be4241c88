// Features hand the app shell a component by naming a file after a convention; the shell finds the
// files at build time and loads each one's code only when it is first shown.
import { lazy, type ComponentType } from "react";

export type ModuleLoader<P> = () => Promise<{ default: ComponentType<P> }>;

/** "…/planning/tasks/task.createFlow.tsx" with suffix ".createFlow" → "task". */
export function keyOfFile(file: string, suffix: string): string | null {
  const name = file.slice(file.lastIndexOf("/") + 1).replace(/\.tsx?$/, "");
  return name.endsWith(suffix) && name.length > suffix.length ? name.slice(0, -suffix.length) : null;
}

/** One lazy component per file, keyed by the part of its name before the suffix; the caller shows
 * it inside a suspense boundary. */
export function lazyByFileName<P>(
  files: Readonly<Record<string, ModuleLoader<P>>>,
  suffix: string,
): Partial<Record<string, ComponentType<P>>> {
  const components: Partial<Record<string, ComponentType<P>>> = {};
  for (const [file, load] of Object.entries(files)) {
    const key = keyOfFile(file, suffix);
    if (key) components[key] = lazy(load);
  }
  return components;
}
