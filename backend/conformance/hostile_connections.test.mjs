// A client that means harm with connections: trickling requests and too many connections.
// Afterwards the gateway must still answer /health and a
// signed-in read of another client within a second.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';
import { warmedUp, stillServing, connect } from './hostile.mjs';

test('slow clients: 512 connections that trickle their requests are cut at the deadline and hold nobody up', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, { head_timeout_ms: 5000, request_deadline_ms: 5000 }));
  // From four addresses: one holds at most 256 connections.
  const conns = Array.from({ length: 512 }, (_, i) => connect(gateway.base, `127.0.2.${1 + (i % 4)}`));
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


test('over the connection cap a client gets a 503 at once; a connection that has sent nothing gives its place up', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, { max_connections: 8 }));
  const request = 'GET /health HTTP/1.1\r\nHost: x\r\n\r\n';
  // Connections that were served and are kept alive hold their places.
  const held = [];
  t.after(() => held.forEach((c) => c.socket.destroy()));
  for (let i = 0; i < 8; i += 1) {
    const c = connect(gateway.base);
    held.push(c);
    await c.ready;
    c.socket.write(request);
    assert.ok(await waitFor(() => c.received.includes('\r\n\r\n')), `connection ${i} got no answer`);
  }
  assert.ok(await waitFor(async () => {
    const extra = connect(gateway.base);
    await extra.ready;
    extra.socket.write(request);
    const answered = await waitFor(() => extra.received.includes('\r\n\r\n'), 1000);
    extra.socket.destroy();
    return answered && extra.received.startsWith('HTTP/1.1 503') && extra.received.includes('Too many connections');
  }), 'the ninth connection is refused with a 503');
  held.forEach((c) => c.socket.destroy());
  assert.ok(await waitFor(async () => (await fetch(`${gateway.base}/health`)).ok));

  // Connections that never send a byte: the oldest makes room for one that sends its request.
  const silent = Array.from({ length: 8 }, () => connect(gateway.base));
  t.after(() => silent.forEach((c) => c.socket.destroy()));
  await Promise.all(silent.map((c) => c.ready));
  const served = connect(gateway.base);
  await served.ready;
  served.socket.write(request);
  assert.ok(await waitFor(() => served.received.includes('\r\n\r\n'), 3000), 'no answer');
  assert.ok(served.received.startsWith('HTTP/1.1 200'), served.received.slice(0, 40));
  assert.ok(await waitFor(() => silent.some((c) => c.closed)), 'a silent connection gave its place up');
  served.socket.destroy();
  await stillServing(gateway.base);
});
