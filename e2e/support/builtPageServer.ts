// Serves the page as it ships: built once (production mode, so React without its development
// checks) into a temporary folder and served by Vite's preview server, with the build constants
// pointing at the stand-in. Only the page itself (index.html), no test pages. For the benchmarks
// of screens.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { build, preview } from "vite";
import type { PageServer } from "./pageServer";

export async function startBuiltPageServer(port: number, backendUrl: string, backendKey: string, captureUrl?: string): Promise<PageServer> {
  process.env.VITE_BACKEND_URL = backendUrl;
  process.env.VITE_BACKEND_CLIENT_KEY = backendKey;
  if (captureUrl) process.env.VITE_CAPTURE_URL = captureUrl;
  const configFile = resolve(__dirname, "../../frontend/vite.config.ts");
  const root = resolve(__dirname, "../../frontend");
  const outDir = mkdtempSync(join(tmpdir(), "rivo-built-page-"));
  // Vitest runs with NODE_ENV "test", which the build would keep: React's development build.
  const nodeEnv = process.env.NODE_ENV;
  try {
    process.env.NODE_ENV = "production";
    await build({ configFile, root, logLevel: "warn", mode: "production", build: { outDir, emptyOutDir: true } });
    process.env.NODE_ENV = nodeEnv;
    const server = await preview({ configFile, root, logLevel: "warn", build: { outDir }, preview: { host: "127.0.0.1", port, strictPort: true } });
    return {
      origin: `http://127.0.0.1:${port}`,
      close: async () => {
        await server.close();
        rmSync(outDir, { recursive: true, force: true });
      },
    };
  } catch (error) {
    process.env.NODE_ENV = nodeEnv;
    rmSync(outDir, { recursive: true, force: true });
    throw error;
  }
}
