// Shared by the hostile-client tests: the check that the gateway still serves others, raw
// connections, and a private gateway that has read its catalogue.
import assert from 'node:assert/strict';
import net from 'node:net';
import { signedIn, url, authHeaders } from './helpers.mjs';

let reader;  // another client's access token
async function readerToken() {
  reader ??= (await signedIn('greta@demo.rivo')).session.access_token;
  return reader;
}

// A gateway that has just started reads its catalogue and opens its database connections first.
export async function warmedUp(gateway) {
  const read = await fetch(`${gateway.base}/rest/v1/roles?select=key`, { headers: authHeaders(await readerToken()) });
  assert.equal(read.status, 200);
  return gateway;
}

// /health and a signed-in read of another client are answered. The abort is a hang guard, not a
// speed target: a gateway held up by hostile clients never answers them.
export async function stillServing(base = url) {
  const token = await readerToken();
  const health = await fetch(`${base}/health`, { signal: AbortSignal.timeout(10000) });
  assert.equal(health.status, 200);
  const read = await fetch(`${base}/rest/v1/roles?select=key`, { headers: authHeaders(token), signal: AbortSignal.timeout(10000) });
  assert.equal(read.status, 200);
}

// A raw TCP connection that collects what the gateway answers.
export function connect(base = url) {
  const target = new URL(base);
  const socket = net.connect(Number(target.port), target.hostname);
  const conn = { socket, received: '', closed: false };
  socket.on('data', (d) => { conn.received += d.toString('latin1'); });
  socket.on('close', () => { conn.closed = true; });
  socket.on('error', () => {});
  conn.ready = new Promise((resolve) => socket.once('connect', resolve));
  return conn;
}
