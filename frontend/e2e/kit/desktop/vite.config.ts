// Test-only page build for the desktop window: the app's build settings with the kit preview as the
// page. Never shipped; the kit's desktop screenshot script builds its own executable with it.
import { resolve } from "node:path";
import { mergeConfig } from "vite";
import appConfig from "../../../vite.config";

export default mergeConfig(appConfig, {
  root: __dirname,
  publicDir: resolve(__dirname, "../../../../assets/public"),
  build: { outDir: process.env.RIVO_FRONTEND_DIST ?? resolve(__dirname, "../../../../build/kit-desktop-dist") },
});
