// Stops and starts the gateway of this worker's lane, as an outage of the hosted backend would: the
// database stays up, the address stays the same. Other files of the lane use the stand-in after
// this one, so a test starts it again in its `finally`.
import { spawn } from "node:child_process";
import { closeSync, openSync, readFileSync, readlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";

export interface LaneGateway {
  stop(): Promise<void>;
  start(): Promise<void>;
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
    async start() {
      if (await healthy(backendUrl)) return;
      // Started as scripts/backend starts it, so that `scripts/backend stop` ends it with the lane.
      const log = openSync(join(backendDir, "gateway.log"), "a");
      const child = spawn(binary, ["serve", join(backendDir, "gateway.json")], { stdio: ["ignore", log, log], detached: true });
      closeSync(log);
      child.unref();
      writeFileSync(pidFile, `${child.pid}\n`);
      await waitFor("the gateway to answer", () => healthy(backendUrl));
    },
  };
}
