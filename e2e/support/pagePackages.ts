// Test files outside frontend/ (the page benchmarks in bench/) take their packages from the page's
// own install, as the page's modules do: one copy of each, and no second install beside them.
import { join, resolve, sep } from "node:path";
import type { Plugin } from "vite";

const FRONTEND = resolve(__dirname, "../../frontend");
const BARE = /^(?![./\0]|[a-zA-Z]:|[a-z]+:|virtual:|@(?:fs|id|vite)\/)/;

export function pagePackages(): Plugin {
  return {
    name: "rivo-page-packages",
    enforce: "pre",
    async resolveId(id, importer, options) {
      if (!importer || !BARE.test(id) || importer.startsWith(FRONTEND + sep)) return null;
      return this.resolve(id, join(FRONTEND, "package.json"), { ...options, skipSelf: true });
    },
  };
}
