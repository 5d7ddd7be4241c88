// The calendar benchmark (run.sh) runs like a browser test against a private stand-in,
// with the page built as it ships (globalSetupBuiltPage.ts).
import { resolve } from "node:path";
import type { ViteUserConfig } from "vitest/config";
import { pagePackages } from "../../e2e/support/pagePackages";

// Its own folder is the root; its packages are the page's (no vitest is installed in bench/).
export default {
  root: __dirname,
  plugins: [pagePackages()],
  test: {
    environment: "node",
    // A benchmark runs alone, on one stand-in.
    fileParallelism: false,
    include: ["*.bench.ts"],
    testTimeout: 900_000,
    hookTimeout: 900_000,
    globalSetup: [resolve(__dirname, "../../e2e/support/globalSetupBuiltPage.ts")],
  },
} satisfies ViteUserConfig;
