// Private gateways for tests whose settings differ from the suite's (a movable clock, small caps)
// or that stop and start the gateway: each has its own port and process on the suite's database,
// and is stopped when its test ends.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync, writeFileSync, openSync, closeSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { key, sleep, waitFor as waitForMs } from './helpers.mjs';

const backendDir = process.env.RIVO_BACKEND_DIR;
const gatewayBin = process.env.RIVO_GATEWAY_BIN;
// Generous: a sanitizer build on a busy machine can take many seconds to start.
const waitFor = (check, ms = 30000) => waitForMs(check, ms);

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export async function healthy(base) {
  try {
    return (await fetch(`${base}/health`)).ok;
  } catch {
    return false;
  }
}

// Starts the gateway with `config` and waits until it answers; returns the running process.
async function startGateway(config, base, log) {
  const out = openSync(log, 'a');
  const child = spawn(gatewayBin, ['serve', config], { stdio: ['ignore', out, out] });
  closeSync(out);
  child.exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const up = await Promise.race([waitFor(() => healthy(base)), child.exited.then(() => false)]);
  if (!up) {
    child.kill('SIGKILL');
    assert.fail(`the gateway at ${base} did not come up:\n${readFileSync(log, 'utf8').slice(-2000)}`);
  }
  return child;
}

export async function stopGateway(child) {
  if (child.exitCode !== null || child.signalCode !== null) return child.exited;
  child.kill('SIGTERM');
  const stopped = await Promise.race([child.exited.then(() => true), sleep(10000).then(() => false)]);
  if (!stopped) child.kill('SIGKILL');
  return child.exited;
}

// A private gateway from a copy of the instance's config with `overrides`; `test_clock` lets
// moveClock() move its time.
export async function privateGateway(t, overrides = {}) {
  assert.ok(backendDir && gatewayBin, 'RIVO_BACKEND_DIR and RIVO_GATEWAY_BIN must be set');
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const name = `gateway-private-${process.pid}-${port}`;
  const config = join(backendDir, `${name}.json`);
  const log = join(backendDir, `${name}.log`);
  const settings = JSON.parse(readFileSync(join(backendDir, 'gateway.json'), 'utf8'));
  writeFileSync(config, JSON.stringify({ ...settings, ...overrides, listen_port: port, public_url: base }), { mode: 0o600 });
  const gateway = { base, log, process: await startGateway(config, base, log) };
  gateway.stop = () => stopGateway(gateway.process);
  gateway.start = async () => {
    gateway.process = await startGateway(config, base, log);
  };
  gateway.restart = async () => {
    await gateway.stop();
    await gateway.start();
  };
  gateway.moveClock = async (seconds) => {
    const res = await fetch(`${base}/admin/v1/clock`, {
      method: 'POST',
      headers: { apikey: key, 'content-type': 'application/json' },
      body: JSON.stringify({ advance_seconds: seconds }),
    });
    assert.equal(res.status, 200, 'the private gateway runs with the test clock');
  };
  t.after(() => gateway.stop());
  return gateway;
}

// Node's WebSocket reports a refused connection with an error event alone; browsers, where the
// page runs, follow it with a close event, on which the client library schedules its next
// attempt. Clients of tests that restart a gateway use this one.
export class BrowserLikeWebSocket extends WebSocket {
  constructor(...args) {
    super(...args);
    this.addEventListener('error', () => {
      setTimeout(() => {
        if (this.closeSeen || this.readyState === WebSocket.OPEN) return;
        this.closeSeen = true;
        this.onclose?.({ code: 1006, reason: '', wasClean: false });
      }, 0);
    });
    this.addEventListener('close', () => {
      this.closeSeen = true;
    });
  }
}
