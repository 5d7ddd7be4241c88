// Serves the page sources (frontend/) through Vite's dev server on a free loopback port, with the
// build constants pointing at the stand-in.
import { createServer as createNetServer } from "node:net";
import { resolve } from "node:path";
import { createServer, type ViteDevServer } from "vite";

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

/**
 * With a capture address the page's quick capture talks to that AI service stand-in. A server started
 * beside the suite's own (a test with a stand-in of its own) names a dependency cache of its own.
 */
export async function startPageServer(
  port: number,
  backendUrl: string,
  backendKey: string,
  captureUrl?: string,
  cacheName = "e2e-vite-cache",
): Promise<PageServer> {
  process.env.VITE_BACKEND_URL = backendUrl;
  process.env.VITE_BACKEND_CLIENT_KEY = backendKey;
  if (captureUrl) process.env.VITE_CAPTURE_URL = captureUrl;
  const server: ViteDevServer = await createServer({
    configFile: resolve(__dirname, "../../vite.config.ts"),
    root: resolve(__dirname, "../.."),
    logLevel: "warn",
    // Its own dependency cache, so a developer's dev server is not disturbed.
    cacheDir: resolve(__dirname, "../../../build", cacheName),
    server: { host: "127.0.0.1", port, strictPort: true, hmr: false },
    // Scan the test pages up front, so no late dependency discovery reloads a page mid-test.
    optimizeDeps: { entries: ["index.html", "e2e/**/*.html"] },
  });
  await server.listen();
  return { origin: `http://127.0.0.1:${port}`, close: () => server.close() };
}
