// For the benchmarks of screens: like globalSetup.ts, but the page is served as it ships (a
// production build), so what is measured is the screen and not React's development checks, which
// cost many times more per element. RIVO_BENCH_PAGE=dev serves the sources instead (readable names
// in a profile).
import type { TestProject } from "vitest/node";
import { startE2e } from "./globalSetup";
import { startBuiltPageServer } from "./builtPageServer";
import { startPageServer } from "./pageServer";

export default function setup(project: TestProject) {
  return startE2e(project, process.env.RIVO_BENCH_PAGE === "dev" ? startPageServer : startBuiltPageServer);
}
