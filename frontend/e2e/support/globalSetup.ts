// Starts what the browser tests need — a backend stand-in and the page server — and stops both
// when the run ends.
import type { TestProject } from "vitest/node";
import { startBackend } from "./backend";
import { freePort, startPageServer } from "./pageServer";

export default function setup(project: TestProject) {
  return startE2e(project, startPageServer);
}

/** The stand-in and the page server of `serve` (the sources through Vite's dev server, or the built page). */
export async function startE2e(project: TestProject, serve: typeof startPageServer) {
  const pagePort = await freePort();
  const pageOrigin = `http://127.0.0.1:${pagePort}`;
  const backend = await startBackend([pageOrigin], [`${pageOrigin}/reset-password`]);
  let page;
  try {
    page = await serve(pagePort, backend.url, backend.key, backend.captureUrl);
  } catch (error) {
    await backend.stop();
    throw error;
  }
  project.provide("rivoE2e", {
    pageOrigin: page.origin,
    backendUrl: backend.url,
    backendClientKey: backend.key,
    backendOutbox: backend.outbox,
    backendDir: backend.dir,
    captureUrl: backend.captureUrl,
    demoPassword: backend.demoPassword,
  });
  return async () => {
    await page.close();
    await backend.stop();
  };
}
