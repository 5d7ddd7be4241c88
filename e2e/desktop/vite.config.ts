// Test-only page build for the desktop window: the app's build settings with the desktop test page,
// which runs the driver the test host names. Never shipped; built once per desktop test run.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { mergeConfig, type Plugin } from "vite";
import appConfig from "../../frontend/vite.config";

// The test page is the shipped page (frontend/index.html) with the desktop test script as its one
// entry, so the window's tests run the head that ships. There is no copy to fall behind: the page is
// read at build time, and the build stops if its entry script is not there to replace.
function shippedPageWithTestEntry(): Plugin {
  const page = resolve(__dirname, "index.html");
  const entry = /<script type="module" src="[^"]*"><\/script>/g;
  return {
    name: "rivo-desktop-test-page",
    enforce: "pre",
    resolveId: (id) => (id === page ? page : null),
    load(id) {
      if (id !== page) return null;
      const shipped = readFileSync(resolve(__dirname, "../../frontend/index.html"), "utf8");
      const entries = shipped.match(entry) ?? [];
      if (entries.length !== 1) throw new Error(`frontend/index.html has ${entries.length} entry scripts, not one`);
      return shipped.replace(entry, '<script type="module" src="./main.tsx"></script>');
    },
  };
}

export default mergeConfig(appConfig, {
  root: __dirname,
  publicDir: resolve(__dirname, "../../assets/public"),
  plugins: [shippedPageWithTestEntry()],
  build: { outDir: process.env.RIVO_FRONTEND_DIST ?? resolve(__dirname, "../../build/desktop-test-page") },
});
