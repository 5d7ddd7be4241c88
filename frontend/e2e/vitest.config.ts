// Browser end-to-end tests: every e2e/**/*.e2e.ts file, one after another, against a page server
// and a backend stand-in that the global setup starts and stops.
import { resolve } from "node:path";
import { defineConfig } from "vitest/config";

export default defineConfig({
  root: resolve(__dirname, ".."),
  test: {
    environment: "node",
    include: ["e2e/**/*.e2e.ts"],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 120_000,
    // expect.poll waits one second by default: too short for a refetch on a loaded machine. A hang
    // guard, not a speed check.
    expect: { poll: { timeout: 15_000 } },
    globalSetup: ["e2e/support/globalSetup.ts"],
  },
});
