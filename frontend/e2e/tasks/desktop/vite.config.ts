// Test-only page build for the desktop window: the application with a driver that works a task
// through the interface. Never shipped; the desktop tasks test builds its own executable with it.
import { resolve } from "node:path";
import { mergeConfig } from "vite";
import appConfig from "../../../vite.config";

export default mergeConfig(appConfig, {
  root: __dirname,
  publicDir: resolve(__dirname, "../../../../assets/public"),
  build: { outDir: process.env.RIVO_FRONTEND_DIST ?? resolve(__dirname, "../../../../build/tasks-desktop-dist") },
});
