// Browser end-to-end tests: every browser/**/*.e2e.ts file, side by side in worker processes, each
// worker against a page server and a backend stand-in of its own that the global setup starts and
// stops; and the tests of their support (support/**/*.test.ts). A failed test is not run again: a
// test that fails now and then has a cause to be found.
import { defineConfig } from "vitest/config";
import { e2eWorkers } from "./support/workers";

const workers = e2eWorkers();

export default defineConfig({
  root: __dirname,
  test: {
    environment: "node",
    include: ["browser/**/*.e2e.ts", "support/**/*.test.ts"],
    fileParallelism: workers > 1,
    maxWorkers: workers,
    minWorkers: 1,
    testTimeout: 60_000,
    hookTimeout: 120_000,
    // expect.poll waits one second by default: too short for a refetch on a loaded machine. A hang
    // guard, not a speed check.
    expect: { poll: { timeout: 15_000 } },
    globalSetup: ["support/globalSetup.ts"],
    setupFiles: ["support/reportFailures.ts"],
  },
});
