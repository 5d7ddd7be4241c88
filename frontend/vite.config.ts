import { defineConfig, type Plugin } from "vite";

// The desktop host serves one classic script that runs after parsing; Vite emits a module
// script in the head, so the built page is rewritten to a single deferred script at the end of
// the body.
function deferredEntryScript(): Plugin {
  return {
    name: "rivo-deferred-entry",
    apply: "build",
    enforce: "post",
    transformIndexHtml(html) {
      const tag = /<script type="module" crossorigin src="([^"]+)"><\/script>\s*/;
      const match = tag.exec(html);
      if (!match) return html;
      const withoutTag = html.replace(tag, "");
      return withoutTag.replace("</body>", `  <script src="${match[1]}" defer></script>\n  </body>`);
    },
  };
}

export default defineConfig({
  root: __dirname,
  publicDir: "../assets/public",
  base: "/",
  plugins: [deferredEntryScript()],
  build: {
    outDir: process.env.RIVO_FRONTEND_DIST ?? "../build/frontend-dist",
    emptyOutDir: true,
    assetsDir: "static/media",
    modulePreload: false,
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    rollupOptions: {
      output: {
        format: "iife",
        inlineDynamicImports: true,
        entryFileNames: "static/js/entry-[hash].js",
        assetFileNames: "static/media/[name]-[hash][extname]",
      },
    },
  },
  server: { port: 5173, strictPort: true },
  test: {
    setupFiles: ["./test-setup.ts"],
    // Build constants for unit tests; no request leaves the test process.
    env: { VITE_BACKEND_URL: "http://backend.test", VITE_BACKEND_CLIENT_KEY: "sb_publishable_unit0test0key0aaaaaaaaaaaaaaaaa" },
    // Logic (*.test.ts) runs in plain Node; a file that needs the page's window says so in its first
    // line (`// @vitest-environment jsdom`). Components (*.test.tsx) run in jsdom.
    projects: [
      { extends: true, test: { name: "logic", environment: "node", include: ["**/*.test.ts"], exclude: ["node_modules/**", "e2e/**"] } },
      { extends: true, test: { name: "components", environment: "jsdom", include: ["**/*.test.tsx"], exclude: ["node_modules/**", "e2e/**"] } },
    ],
  },
});
