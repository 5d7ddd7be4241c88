// Serves the page sources (frontend/) through Vite's dev server on a free loopback port, with the
// build constants pointing at the stand-in.
import { mkdtempSync, rmSync } from "node:fs";
import { createServer as createNetServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { build, createServer, preview, type ViteDevServer } from "vite";

export async function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const probe = createNetServer();
    probe.once("error", fail);
    probe.listen(0, "127.0.0.1", () => {
      const address = probe.address();
      const port = typeof address === "object" && address ? address.port : 0;
      probe.close(() => done(port));
    });
  });
}

export interface PageServer {
  origin: string;
  close(): Promise<void>;
}

function setBuildConstants(backendUrl: string, backendKey: string, captureUrl?: string) {
  process.env.VITE_BACKEND_URL = backendUrl;
  process.env.VITE_BACKEND_CLIENT_KEY = backendKey;
  if (captureUrl) process.env.VITE_CAPTURE_URL = captureUrl;
}

/** With a capture address the page's quick capture talks to that AI service stand-in. */
export async function startPageServer(port: number, backendUrl: string, backendKey: string, captureUrl?: string): Promise<PageServer> {
  setBuildConstants(backendUrl, backendKey, captureUrl);
  const server: ViteDevServer = await createServer({
    configFile: resolve(__dirname, "../../vite.config.ts"),
    root: resolve(__dirname, "../.."),
    logLevel: "warn",
    // Its own dependency cache, so a developer's dev server is not disturbed.
    cacheDir: resolve(__dirname, "../../../build/e2e-vite-cache"),
    server: { host: "127.0.0.1", port, strictPort: true, hmr: false },
    // Scan the test pages up front, so no late dependency discovery reloads a page mid-test.
    optimizeDeps: { entries: ["index.html", "e2e/**/*.html"] },
  });
  await server.listen();
  return { origin: `http://127.0.0.1:${port}`, close: () => server.close() };
}

/**
 * The page as it ships: built once (production mode, so React without its development checks) into
 * a temporary folder and served by Vite's preview server. Only the page itself (index.html), no test
 * pages. For the benchmarks of screens.
 */
export async function startBuiltPageServer(port: number, backendUrl: string, backendKey: string, captureUrl?: string): Promise<PageServer> {
  setBuildConstants(backendUrl, backendKey, captureUrl);
  const configFile = resolve(__dirname, "../../vite.config.ts");
  const root = resolve(__dirname, "../..");
  const outDir = mkdtempSync(join(tmpdir(), "rivo-built-page-"));
  // Vitest runs with NODE_ENV "test", which the build would keep: React's development build.
  const nodeEnv = process.env.NODE_ENV;
  try {
    process.env.NODE_ENV = "production";
    await build({ configFile, root, logLevel: "warn", mode: "production", build: { outDir, emptyOutDir: true, ...(process.env.RIVO_TMP_NOMINIFY ? { minify: false } : {}) } });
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
