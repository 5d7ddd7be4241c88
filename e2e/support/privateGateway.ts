// A second gateway on the browser tests' stand-in (same database, keys and stored files) whose clock
// the test may move, so that lifetimes can be seen to end without waiting for them.
import { spawn, type ChildProcess } from "node:child_process";
import { closeSync, openSync, readFileSync, readlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { freePort } from "./pageServer";

export interface PrivateGateway {
  base: string;
  moveClock(seconds: number): Promise<void>;
  stop(): Promise<void>;
}

// The executable of the stand-in's own gateway, unless the run names one.
function gatewayBinary(backendDir: string): string {
  if (process.env.RIVO_GATEWAY_BIN) return process.env.RIVO_GATEWAY_BIN;
  const pid = readFileSync(join(backendDir, "gateway.pid"), "utf8").trim();
  return readlinkSync(`/proc/${pid}/exe`);
}

async function healthy(base: string): Promise<boolean> {
  try {
    return (await fetch(`${base}/health`)).ok;
  } catch {
    return false;
  }
}

function exited(child: ChildProcess): Promise<void> {
  return new Promise((resolve) => (child.exitCode !== null || child.signalCode !== null ? resolve() : child.once("exit", () => resolve())));
}

export async function startClockGateway(backendDir: string, key: string): Promise<PrivateGateway> {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const config = join(backendDir, `gateway-clock-${port}.json`);
  const log = join(backendDir, `gateway-clock-${port}.log`);
  const settings = JSON.parse(readFileSync(join(backendDir, "gateway.json"), "utf8")) as Record<string, unknown>;
  writeFileSync(config, JSON.stringify({ ...settings, listen_port: port, public_url: base, test_clock: true }), { mode: 0o600 });
  const out = openSync(log, "a");
  const child = spawn(gatewayBinary(backendDir), ["serve", config], { stdio: ["ignore", out, out] });
  closeSync(out);
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
    await exited(child);
  };
  const deadline = Date.now() + 15_000;
  while (!(await healthy(base))) {
    if (child.exitCode !== null || Date.now() > deadline) {
      await stop();
      throw new Error(`the clock gateway did not come up:\n${readFileSync(log, "utf8").slice(-2000)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return {
    base,
    stop,
    async moveClock(seconds) {
      const answer = await fetch(`${base}/admin/v1/clock`, {
        method: "POST",
        headers: { apikey: key, "Content-Type": "application/json" },
        body: JSON.stringify({ advance_seconds: seconds }),
      });
      if (answer.status !== 200) throw new Error(`moving the clock failed: ${answer.status} ${await answer.text()}`);
    },
  };
}
