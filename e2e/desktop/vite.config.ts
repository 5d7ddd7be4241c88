// Test-only page build for the desktop window: the app's build settings with the desktop test page,
// which runs the driver the test host names. Never shipped; built once per desktop test run.
import { resolve } from "node:path";
import { mergeConfig } from "vite";
import appConfig from "../../frontend/vite.config";

export default mergeConfig(appConfig, {
  root: __dirname,
  publicDir: resolve(__dirname, "../../assets/public"),
  build: { outDir: process.env.RIVO_FRONTEND_DIST ?? resolve(__dirname, "../../build/desktop-test-page") },
});
