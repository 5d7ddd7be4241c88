// A second gateway on the browser tests' stand-in (same database, keys and stored files) of one
// test's own: its clock may move, so that lifetimes can be seen to end without waiting for them,
// and the scripted answers of its analysis service are seen by no other file.
import { spawn, type ChildProcess } from "node:child_process";
import { closeSync, openSync, readFileSync, readlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { freePort } from "./pageServer";

export interface PrivateGateway {
  base: string;
  /** The analysis service's address on this gateway. */
  captureUrl: string;
  /** Replaces the scripted answers of this gateway's analysis service. */
  scriptCapture(rules: unknown[]): Promise<void>;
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

export async function startPrivateGateway(backendDir: string, key: string): Promise<PrivateGateway> {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const config = join(backendDir, `gateway-private-${port}.json`);
  const log = join(backendDir, `gateway-private-${port}.log`);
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
    captureUrl: `${base}/api/public/capture-process`,
    stop,
    async scriptCapture(rules) {
      const answer = await fetch(`${base}/admin/v1/capture-script`, {
        method: "POST",
        headers: { apikey: key, "Content-Type": "application/json" },
        body: JSON.stringify({ rules }),
      });
      if (answer.status !== 200) throw new Error(`scripting the analysis failed: ${answer.status} ${await answer.text()}`);
    },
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
