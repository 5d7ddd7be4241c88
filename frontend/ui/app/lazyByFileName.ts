// Features hand the app shell a component by naming a file after a convention; the shell finds the
// files at build time and loads each one's code only when it is first shown.
import type { ComponentType } from "react";
import { chunkComponent, type ChunkFailureProps, type ModuleLoader } from "./chunks";

export type { ModuleLoader };

/** "…/planning/tasks/task.createFlow.tsx" with suffix ".createFlow" → "task". */
export function keyOfFile(file: string, suffix: string): string | null {
  const name = file.slice(file.lastIndexOf("/") + 1).replace(/\.tsx?$/, "");
  return name.endsWith(suffix) && name.length > suffix.length ? name.slice(0, -suffix.length) : null;
}

/** One component per file, keyed by the part of its name before the suffix; the caller shows it
 * inside a suspense boundary. `Failed` stands in for one whose code cannot be loaded. */
export function lazyByFileName<P extends object>(
  files: Readonly<Record<string, ModuleLoader<P>>>,
  suffix: string,
  Failed: ComponentType<ChunkFailureProps<P>>,
): Partial<Record<string, ComponentType<P>>> {
  const components: Partial<Record<string, ComponentType<P>>> = {};
  for (const [file, load] of Object.entries(files)) {
    const key = keyOfFile(file, suffix);
    if (key) components[key] = chunkComponent(load, Failed);
  }
  return components;
}
