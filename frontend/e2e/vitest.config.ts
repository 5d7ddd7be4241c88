// Browser end-to-end tests: every e2e/**/*.e2e.ts file against a page server and a backend stand-in
// that the global setup starts and stops. Files run side by side, each in a worker process of its
// own with its own browsers; they share the stand-in, so each file makes the accounts and data it
// changes (README.md). Three at a time at most: each file drives Chromium against the one stand-in
// and page server, so more workers would only queue on the processor. RIVO_E2E_WORKERS sets the
// number (1: one file after another).
import { availableParallelism } from "node:os";
import { resolve } from "node:path";
import { defineConfig } from "vitest/config";

const workers = Number(process.env.RIVO_E2E_WORKERS) || Math.max(1, Math.min(3, availableParallelism() - 1));

export default defineConfig({
  root: resolve(__dirname, ".."),
  test: {
    environment: "node",
    include: ["e2e/**/*.e2e.ts"],
    fileParallelism: workers > 1,
    maxWorkers: workers,
    minWorkers: 1,
    testTimeout: 60_000,
    hookTimeout: 120_000,
    // expect.poll waits for a state the page or the stand-in reaches in its own time: a hang guard
    // like Playwright's 30 s waits, not the one second that Vitest gives by default.
    expect: { poll: { timeout: 20_000, interval: 100 } },
    globalSetup: ["e2e/support/globalSetup.ts"],
  },
});
