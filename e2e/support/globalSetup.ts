// Starts what the browser tests need — for each worker a lane of a backend stand-in and a page server
// in front of it — and stops them all when the run ends.
import type { TestProject } from "vitest/node";
import { startBackend, type BackendInstance } from "./backend";
import type { E2eEnv } from "./env";
import { freePort, startPageServer, type PageServer } from "./pageServer";

export default function setup(project: TestProject) {
  return startE2e(project, startPageServer);
}

/** As many lanes as files run at one moment (one when they run one after another). */
function laneCount(project: TestProject): number {
  const { fileParallelism, maxWorkers } = project.config;
  return fileParallelism ? Math.max(1, maxWorkers) : 1;
}

/** The stand-ins and the page servers of `serve` (the sources through Vite's dev server, or the built page). */
export async function startE2e(project: TestProject, serve: typeof startPageServer) {
  const count = laneCount(project);
  const ports = await Promise.all(Array.from({ length: count }, () => freePort()));
  const origins = ports.map((port) => `http://127.0.0.1:${port}`);
  const backends: BackendInstance[] = [];
  const pages: PageServer[] = [];
  const stopAll = async () => {
    await Promise.all(pages.map((page) => page.close().catch(() => undefined)));
    await Promise.all(backends.map((backend) => backend.stop()));
  };
  try {
    // The stand-ins start side by side; each refuses the other lanes' page origins.
    const started = await Promise.allSettled(origins.map((origin) => startBackend([origin], [`${origin}/reset-password`])));
    for (const result of started) if (result.status === "fulfilled") backends.push(result.value);
    const failure = started.find((result) => result.status === "rejected");
    if (failure) throw failure.reason;
    // One after another: a page server takes its stand-in's address from the environment when it starts.
    for (const [index, backend] of backends.entries()) {
      pages.push(await serve(ports[index]!, backend.url, backend.key, backend.captureUrl, `e2e-vite-cache-${index + 1}`));
    }
  } catch (error) {
    await stopAll();
    throw error;
  }
  const lanes: E2eEnv[] = backends.map((backend, index) => ({
    pageOrigin: pages[index]!.origin,
    backendUrl: backend.url,
    backendClientKey: backend.key,
    backendOutbox: backend.outbox,
    backendDir: backend.dir,
    captureUrl: backend.captureUrl,
    demoPassword: backend.demoPassword,
  }));
  project.provide("rivoE2eLanes", lanes);
  return stopAll;
}
