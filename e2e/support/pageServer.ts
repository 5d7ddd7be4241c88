// Serves the page sources (frontend/) through Vite's dev server on a free loopback port, with the
// build constants pointing at the stand-in, and the tests' own pages (e2e/**/*.html) below /e2e/.
import { readFile } from "node:fs/promises";
import { createServer as createNetServer } from "node:net";
import { resolve, sep } from "node:path";
import { createServer, type Plugin, type ViteDevServer } from "vite";

const FRONTEND = resolve(__dirname, "../../frontend");
const REPO = resolve(__dirname, "../..");
const E2E = resolve(__dirname, "..");

/** The file of the repository that the address /e2e/<path> names, when it lies below e2e/. */
function testFile(url: string): string | undefined {
  const pathname = url.split(/[?#]/, 1)[0]!;
  if (!pathname.startsWith("/e2e/")) return undefined;
  const file = resolve(REPO, `.${decodeURIComponent(pathname)}`);
  return file.startsWith(E2E + sep) ? file : undefined;
}

/**
 * /e2e/<path> is the file e2e/<path> of the repository: a test page is transformed like the page's
 * own index.html, its modules are the modules of that folder.
 */
function testPages(): Plugin {
  return {
    name: "rivo-test-pages",
    resolveId(id) {
      return testFile(id) ?? null;
    },
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const url = req.url ?? "";
        const file = testFile(url);
        if (!file || !file.endsWith(".html")) return next();
        readFile(file, "utf8")
          .then((html) => server.transformIndexHtml(url, html))
          .then((html) => {
            res.setHeader("Content-Type", "text/html");
            res.end(html);
          })
          .catch(next);
      });
    },
  };
}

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
    configFile: resolve(FRONTEND, "vite.config.ts"),
    root: FRONTEND,
    plugins: [testPages()],
    logLevel: "warn",
    // Its own dependency cache, so a developer's dev server is not disturbed.
    cacheDir: resolve(__dirname, "../../build", cacheName),
    server: { host: "127.0.0.1", port, strictPort: true, hmr: false, fs: { allow: [FRONTEND, E2E] } },
    // Scan the test pages up front, so no late dependency discovery reloads a page mid-test.
    optimizeDeps: { entries: ["index.html", "../e2e/**/*.html"] },
  });
  await server.listen();
  return { origin: `http://127.0.0.1:${port}`, close: () => server.close() };
}
