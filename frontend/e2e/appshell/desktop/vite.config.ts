// Test-only page build for the desktop window: the real page plus a reporter. Never shipped; the
// desktop shell test builds its own executable with it.
import { resolve } from "node:path";
import { mergeConfig } from "vite";
import appConfig from "../../../vite.config";

export default mergeConfig(appConfig, {
  root: __dirname,
  publicDir: resolve(__dirname, "../../../../assets/public"),
  build: { outDir: process.env.RIVO_FRONTEND_DIST ?? resolve(__dirname, "../../../../build/appshell-desktop-dist") },
});
