// Change feeds survive a gateway restart: the page's client reconnects and rejoins on its own, and
// changes committed after the restart arrive. A private gateway on its own port (same database) is
// stopped and started again, so the suite's main gateway stays up for the other tests.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync, writeFileSync, openSync, closeSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { createClient, ids, key, demoPassword, memoryStorage, sleep } from './helpers.mjs';

const backendDir = process.env.RIVO_BACKEND_DIR;
const gatewayBin = process.env.RIVO_GATEWAY_BIN;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitFor(check, ms = 10000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await check()) return true;
    await sleep(50);
  }
  return false;
}

async function healthy(base) {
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
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.exited = exited;
  const up = await Promise.race([waitFor(() => healthy(base)), exited.then(() => false)]);
  if (!up) {
    child.kill('SIGKILL');
    assert.fail(`the gateway at ${base} did not come up:\n${readFileSync(log, 'utf8').slice(-2000)}`);
  }
  return child;
}

async function stopGateway(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  child.kill('SIGTERM');
  const stopped = await Promise.race([child.exited.then(() => true), sleep(5000).then(() => false)]);
  if (!stopped) {
    child.kill('SIGKILL');
    await child.exited;
  }
}

test('after the gateway restarts on the same port, the channel rejoins and hears new changes', async (t) => {
  assert.ok(backendDir && gatewayBin, 'RIVO_BACKEND_DIR and RIVO_GATEWAY_BIN must be set');
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const config = join(backendDir, `gateway-restart-${process.pid}.json`);
  const log = join(backendDir, `gateway-restart-${process.pid}.log`);
  const settings = JSON.parse(readFileSync(join(backendDir, 'gateway.json'), 'utf8'));
  writeFileSync(config, JSON.stringify({ ...settings, listen_port: port, public_url: base }), { mode: 0o600 });

  let gateway = await startGateway(config, base, log);
  t.after(() => stopGateway(gateway));

  const client = createClient(base, key, {
    auth: { storage: memoryStorage(), persistSession: true, autoRefreshToken: false, detectSessionInUrl: false, flowType: 'pkce' },
  });
  const signIn = await client.auth.signInWithPassword({ email: 'anna@demo.rivo', password: demoPassword });
  assert.equal(signIn.error, null);
  t.after(() => client.removeAllChannels());

  const events = [];
  const statuses = [];
  client
    .channel('restart-anna-1')
    .on('postgres_changes', { event: '*', schema: 'public', table: 'notifications', filter: `user_id=eq.${ids.anna}` },
      (payload) => events.push(payload))
    .subscribe((status) => statuses.push(status));
  const joined = () => statuses.filter((s) => s === 'SUBSCRIBED').length;
  assert.ok(await waitFor(() => joined() === 1), `statuses: ${statuses.join(', ')}`);

  await stopGateway(gateway);
  gateway = await startGateway(config, base, log);

  // The client notices the closed socket, reconnects and joins again with the same channel.
  assert.ok(await waitFor(() => joined() === 2, 20000), `statuses: ${statuses.join(', ')}`);
  const list = await client.from('notifications').select('id').eq('user_id', ids.anna).order('created_at').limit(1);
  assert.equal(list.error, null);
  const target = list.data[0].id;
  assert.equal((await client.rpc('mark_notification_read', { p_notification_id: target })).error, null);
  assert.ok(await waitFor(() => events.some((e) => e.eventType === 'UPDATE' && e.new.id === target)),
    'the change committed after the restart arrives');
});
