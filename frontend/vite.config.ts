import { defineConfig, type Plugin } from "vite";

// The page loads one entry script at the end of its body; every screen's code lies in a chunk of its
// own that the entry imports when the screen is first opened. Vite puts the entry's module script in
// the head; it is moved to the end of the body and marked deferred (as module scripts are anyway).
function entryScriptAtEnd(): Plugin {
  return {
    name: "rivo-entry-at-end",
    apply: "build",
    enforce: "post",
    transformIndexHtml(html) {
      const tag = /<script type="module" crossorigin src="([^"]+)"><\/script>\s*/;
      const match = tag.exec(html);
      if (!match) return html;
      const withoutTag = html.replace(tag, "");
      return withoutTag.replace("</body>", `  <script type="module" src="${match[1]}" defer></script>\n  </body>`);
    },
  };
}

/**
 * A screen's chunk is named by its route ("aufgaben.id" for routes/(app)/(tabs)/aufgaben/[id].tsx),
 * shared chunks by the module Rollup names them after.
 */
export function chunkName(facadeModuleId: string | null | undefined, rollupName: string): string {
  const marker = "/routes/";
  const at = facadeModuleId ? facadeModuleId.lastIndexOf(marker) : -1;
  if (!facadeModuleId || at < 0) return rollupName;
  const parts = facadeModuleId
    .slice(at + marker.length)
    .replace(/\.tsx?$/, "")
    .split("/")
    .filter((part) => !/^\(.*\)$/.test(part) && part !== "index")
    .map((part) => part.replace(/^\[(.+)\]$/, "$1").replace(/^\+/, ""));
  return `route-${parts.join(".") || "index"}`;
}

export default defineConfig({
  root: __dirname,
  publicDir: "../assets/public",
  base: "/",
  plugins: [entryScriptAtEnd()],
  build: {
    outDir: process.env.RIVO_FRONTEND_DIST ?? "../build/frontend-dist",
    emptyOutDir: true,
    assetsDir: "static/media",
    modulePreload: false,
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    // The entry's size is watched by the bundle report (bench/bundle), not by this warning.
    chunkSizeWarningLimit: 1024,
    rollupOptions: {
      // Libraries mark their modules "use client" for server rendering, which this page has none of.
      onwarn(warning, warn) {
        if (warning.code !== "MODULE_LEVEL_DIRECTIVE") warn(warning);
      },
      output: {
        format: "es",
        entryFileNames: "static/js/entry-[hash].js",
        chunkFileNames: (chunk) => `static/js/${chunkName(chunk.facadeModuleId, chunk.name)}-[hash].js`,
        assetFileNames: "static/media/[name]-[hash][extname]",
      },
    },
  },
  server: { port: 5173, strictPort: true },
  test: {
    setupFiles: ["./test-setup.ts"],
    // Build constants for unit tests; no request leaves the test process. The page's dates are
    // Berlin's, and the tests' expected times are written for that zone whatever the machine's is.
    env: {
      VITE_BACKEND_URL: "http://backend.test",
      VITE_BACKEND_CLIENT_KEY: "sb_publishable_unit0test0key0aaaaaaaaaaaaaaaaa",
      TZ: "Europe/Berlin",
    },
    // A hang guard, not a speed check: a component test that renders a screen in jsdom can take
    // many seconds on a loaded machine.
    testTimeout: 30_000,
    // Logic (*.test.ts) runs in plain Node; a file that needs the page's window says so in its first
    // line (`// @vitest-environment jsdom`). Components (*.test.tsx) run in jsdom.
    projects: [
      { extends: true, test: { name: "logic", environment: "node", include: ["**/*.test.ts"], exclude: ["node_modules/**"] } },
      { extends: true, test: { name: "components", environment: "jsdom", include: ["**/*.test.tsx"], exclude: ["node_modules/**"] } },
    ],
  },
});
