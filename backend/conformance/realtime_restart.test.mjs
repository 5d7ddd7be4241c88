// Change feeds against a private gateway of this file (own port, same database), so that the suite's
// main gateway stays up for the other tests: after a restart the page's client reconnects and
// rejoins on its own and hears new changes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createClient, ids, key, demoPassword, memoryStorage, waitFor as waitForMs } from './helpers.mjs';
import { privateGateway, BrowserLikeWebSocket } from './gateways.mjs';

const waitFor = (check, ms = 10000) => waitForMs(check, ms);

test('after the gateway restarts on the same port, the channel rejoins and hears new changes', async (t) => {
  const gateway = await privateGateway(t);
  const client = createClient(gateway.base, key, {
    auth: { storage: memoryStorage(), persistSession: true, autoRefreshToken: false, detectSessionInUrl: false, flowType: 'pkce' },
    realtime: { transport: BrowserLikeWebSocket },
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

  await gateway.restart();

  // The client notices the closed socket, reconnects and joins again with the same channel.
  assert.ok(await waitFor(() => joined() === 2, 20000), `statuses: ${statuses.join(', ')}`);
  const list = await client.from('notifications').select('id').eq('user_id', ids.anna).order('created_at').limit(1);
  assert.equal(list.error, null);
  const target = list.data[0].id;
  assert.equal((await client.rpc('mark_notification_read', { p_notification_id: target })).error, null);
  assert.ok(await waitFor(() => events.some((e) => e.eventType === 'UPDATE' && e.new.id === target)),
    'the change committed after the restart arrives');
});
