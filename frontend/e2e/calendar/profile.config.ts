// The calendar benchmark (bench/calendar/run.sh) runs like a browser test: same page server and private stand-in.
import { resolve } from "node:path";
import { defineConfig } from "vitest/config";

export default defineConfig({
  root: resolve(__dirname, "../.."),
  test: {
    environment: "node",
    include: ["e2e/calendar/profile.prof.ts"],
    testTimeout: 900_000,
    hookTimeout: 900_000,
    globalSetup: ["e2e/support/globalSetupBuiltPage.ts"],
  },
});
