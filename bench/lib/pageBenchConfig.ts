// The vitest configuration of a page benchmark: it runs like a browser test, alone, against a private
// stand-in, from its own folder, with the page's packages (no vitest is installed in bench/).
import { resolve } from "node:path";
import type { ViteUserConfig } from "vitest/config";
import { pagePackages } from "../../e2e/support/pagePackages";

interface PageBenchOptions {
  /** Serve the page built as it ships (globalSetupBuiltPage.ts) instead of the dev server. */
  builtPage?: boolean;
  testTimeout?: number;
}

export function pageBenchConfig(dir: string, { builtPage = false, testTimeout = 900_000 }: PageBenchOptions = {}) {
  const setup = builtPage ? "globalSetupBuiltPage.ts" : "globalSetup.ts";
  return {
    root: dir,
    plugins: [pagePackages()],
    test: {
      environment: "node",
      // A benchmark runs alone, on one stand-in.
      fileParallelism: false,
      include: ["*.bench.ts"],
      testTimeout,
      hookTimeout: 900_000,
      globalSetup: [resolve(__dirname, "../../e2e/support", setup)],
    },
  } satisfies ViteUserConfig;
}
