// Screenshots of the calendar screens (not a test): frontend/e2e/calendar/screenshots.sh runs this
// with the browser tests' page server and private stand-in.
import { resolve } from "node:path";
import { defineConfig } from "vitest/config";

export default defineConfig({
  root: resolve(__dirname, "../.."),
  test: {
    environment: "node",
    include: ["e2e/calendar/screenshots.shots.ts"],
    testTimeout: 600_000,
    hookTimeout: 300_000,
    globalSetup: ["e2e/support/globalSetup.ts"],
  },
});
