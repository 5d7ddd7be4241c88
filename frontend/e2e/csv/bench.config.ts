// The CSV import benchmark (bench/csv/run.sh) runs like a browser test: same page server and private stand-in.
import { resolve } from "node:path";
import { defineConfig } from "vitest/config";

export default defineConfig({
  root: resolve(__dirname, "../.."),
  test: {
    environment: "node",
    // A benchmark runs alone, on one stand-in.
    fileParallelism: false,
    include: ["e2e/csv/*.bench.ts"],
    testTimeout: 1_800_000,
    hookTimeout: 900_000,
    globalSetup: ["e2e/support/globalSetup.ts"],
  },
});
