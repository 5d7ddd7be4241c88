// The calendar benchmark (bench/calendar/run.sh) runs like a browser test against a private stand-in,
// with the page built as it ships (globalSetupBuiltPage.ts).
import { resolve } from "node:path";
import { defineConfig } from "vitest/config";

export default defineConfig({
  root: resolve(__dirname, "../.."),
  test: {
    environment: "node",
    // A benchmark runs alone, on one stand-in.
    fileParallelism: false,
    include: ["e2e/calendar/*.bench.ts"],
    testTimeout: 900_000,
    hookTimeout: 900_000,
    globalSetup: ["e2e/support/globalSetupBuiltPage.ts"],
  },
});
