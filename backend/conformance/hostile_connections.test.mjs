// A client that means harm with connections: trickling requests and too many connections.
// Afterwards the gateway must still answer /health and a
// signed-in read of another client within a second.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';
import { warmedUp, stillServing, connect } from './hostile.mjs';

test('slow clients: 512 connections that trickle their requests are cut at the deadline and hold nobody up', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, { request_deadline_ms: 5000 }));
  const conns = Array.from({ length: 512 }, () => connect(gateway.base));
  await Promise.all(conns.map((c) => c.ready));
  const head = 'GET /health HTTP/1.1\r\nHost: x\r\n';
  let sent = 0;
  const trickle = setInterval(() => {
    if (sent < head.length) for (const c of conns) if (!c.closed) c.socket.write(head[sent]);
    sent += 1;
  }, 500);
  t.after(() => clearInterval(trickle));
  // Served while every trickling connection is still held open: none of them stands in the way.
  await stillServing(gateway.base);
  assert.equal(conns.filter((c) => c.closed).length, 0, 'the slow clients were cut before another was served');
  assert.ok(await waitFor(() => conns.every((c) => c.closed), 20000), `${conns.filter((c) => !c.closed).length} still open`);
  clearInterval(trickle);
  assert.ok(conns.every((c) => c.received === ''), 'none of them was served');
  await stillServing(gateway.base);
});


test('over the connection cap a client gets a 503 at once instead of a closed socket', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, { max_connections: 8 }));
  const idle = Array.from({ length: 8 }, () => connect(gateway.base));
  await Promise.all(idle.map((c) => c.ready));
  await waitFor(async () => {
    const extra = connect(gateway.base);
    await extra.ready;
    extra.socket.write('GET /health HTTP/1.1\r\nHost: x\r\n\r\n');
    const answered = await waitFor(() => extra.received.includes('\r\n\r\n'), 1000);
    extra.socket.destroy();
    return answered && extra.received.startsWith('HTTP/1.1 503') && extra.received.includes('Too many connections');
  });
  idle.forEach((c) => c.socket.destroy());
  assert.ok(await waitFor(async () => (await fetch(`${gateway.base}/health`)).ok));
  await stillServing(gateway.base);
});
