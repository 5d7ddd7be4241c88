// Tests of the injected scripts: each test loads the real script files into a fresh jsdom window.
// Run from frontend/ (which holds the tools): npx vitest run --config ../shell/js/vitest.config.mjs
import { fileURLToPath } from "node:url";

const here = fileURLToPath(new URL(".", import.meta.url));
const frontendModules = fileURLToPath(new URL("../../frontend/node_modules/", import.meta.url));

export default {
  root: here,
  resolve: { alias: { jsdom: `${frontendModules}jsdom/lib/api.js` } },
  test: { globals: true, environment: "node", include: ["**/*.test.mjs"] },
};
