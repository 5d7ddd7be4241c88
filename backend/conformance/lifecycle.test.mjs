// The gateway's life: a stop answers what is in progress, a start clears what a crash left, and the
// control script does not take a dead (or zombie) gateway for a running one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, copyFileSync, existsSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { fileURLToPath } from 'node:url';
import { signedIn, key, waitFor } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';

const backend = fileURLToPath(new URL('../../scripts/backend', import.meta.url));
const backendDir = process.env.RIVO_BACKEND_DIR;

test('a request in progress when the gateway is told to stop is still answered', async (t) => {
  const gateway = await privateGateway(t);
  const { session } = await signedIn('anna@demo.rivo');
  const body = JSON.stringify({ p_text: 'noch beantwortet' });
  const socket = net.connect(Number(new URL(gateway.base).port), '127.0.0.1');
  let received = '';
  socket.on('data', (d) => { received += d.toString(); });
  await new Promise((resolve) => socket.once('connect', resolve));
  socket.write(`POST /rest/v1/rpc/conformance_echo HTTP/1.1\r\nHost: x\r\napikey: ${key}\r\n` +
    `Authorization: Bearer ${session.access_token}\r\nContent-Type: application/json\r\n` +
    `Content-Length: ${body.length}\r\nExpect: 100-continue\r\n\r\n`);
  // The go-ahead says the gateway has read the head: the request is in progress.
  assert.ok(await waitFor(() => received.includes('100 Continue')));
  gateway.process.kill('SIGTERM');
  socket.write(body);
  assert.ok(await waitFor(() => received.includes('noch beantwortet')), received);
  assert.match(received, /HTTP\/1\.1 200/);
  const { code } = await gateway.process.exited;
  assert.equal(code, 0);
  socket.destroy();
});

test('a start removes upload files that a stopped gateway left half written', async (t) => {
  const gateway = await privateGateway(t);
  const leftover = join(backendDir, 'storage', '.upload-left-by-a-crash');
  writeFileSync(leftover, 'half an upload');
  await gateway.restart();
  assert.equal(existsSync(leftover), false);
});

test('the control script counts a zombie gateway as stopped', async (t) => {
  // A process that has exited but whose parent has not collected it.
  const parent = spawn('python3', ['-c', 'import os,sys,time\npid=os.fork()\nif pid==0: os._exit(0)\nprint(pid, flush=True)\ntime.sleep(60)'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  t.after(() => parent.kill());
  const pid = await new Promise((resolve) => parent.stdout.once('data', (d) => resolve(d.toString().trim())));
  assert.ok(await waitFor(() => execFileSync('ps', ['-o', 'stat=', '-p', pid]).toString().startsWith('Z')));
  // An instance folder that records the zombie as its gateway.
  const dir = mkdtempSync(join(tmpdir(), 'rivo-zombie-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  copyFileSync(join(backendDir, 'state.env'), join(dir, 'state.env'));
  writeFileSync(join(dir, 'gateway.pid'), `${pid}\n`);
  let out = '';
  try {
    out = execFileSync(backend, ['status'], { env: { ...process.env, RIVO_BACKEND_DIR: dir } }).toString();
  } catch (e) {
    out = e.stdout.toString();
  }
  assert.match(out, /gateway: stopped/);
});
