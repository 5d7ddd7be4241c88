// Stops and starts the gateway of this worker's lane, as an outage of the hosted backend would: the
// database stays up, the address stays the same. Other files of the lane use the stand-in after
// this one, so a test starts it again in its `finally`.
import { spawn } from "node:child_process";
import { closeSync, openSync, readFileSync, readlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";

export interface LaneGateway {
  stop(): Promise<void>;
  /** Starts it unless it runs; with `overrides`, on its settings changed by them (stop it first). */
  start(overrides?: Record<string, unknown>): Promise<void>;
}

function alive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

async function healthy(base: string): Promise<boolean> {
  try {
    return (await fetch(`${base}/health`)).ok;
  } catch {
    return false;
  }
}

async function waitFor(what: string, probe: () => boolean | Promise<boolean>, ms = 15_000): Promise<void> {
  const deadline = Date.now() + ms;
  while (!(await probe())) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

export function laneGateway(backendDir: string, backendUrl: string): LaneGateway {
  const pidFile = join(backendDir, "gateway.pid");
  // The executable is read while the gateway runs: its process names it.
  const binary = readlinkSync(`/proc/${readFileSync(pidFile, "utf8").trim()}/exe`);
  return {
    async stop() {
      const pid = Number(readFileSync(pidFile, "utf8").trim());
      if (!alive(pid)) return;
      process.kill(pid, "SIGTERM");
      await waitFor("the gateway to end", () => !alive(pid));
      await waitFor("the gateway's port to close", async () => !(await healthy(backendUrl)));
    },
    async start(overrides) {
      if (await healthy(backendUrl)) return;
      let config = join(backendDir, "gateway.json");
      if (overrides) {
        const settings = JSON.parse(readFileSync(config, "utf8")) as Record<string, unknown>;
        config = join(backendDir, "gateway-changed.json");
        writeFileSync(config, JSON.stringify({ ...settings, ...overrides }), { mode: 0o600 });
      }
      // Started as scripts/backend starts it, so that `scripts/backend stop` ends it with the lane.
      const log = openSync(join(backendDir, "gateway.log"), "a");
      const child = spawn(binary, ["serve", config], { stdio: ["ignore", log, log], detached: true });
      closeSync(log);
      child.unref();
      writeFileSync(pidFile, `${child.pid}\n`);
      await waitFor("the gateway to answer", () => healthy(backendUrl));
    },
  };
}
