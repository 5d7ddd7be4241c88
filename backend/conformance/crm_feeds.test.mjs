// The CRM's change feeds: a workspace's leads and a lead's timeline, as the page subscribes them.
// A join is refused unless the subscriber may read the filtered workspace or lead; an admitted
// channel hears the changes. (Without a filter, or without a signed-in user, a join goes ahead and
// each change is checked against the subscriber's read rights; the realtime tests cover that.)
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, waitFor, url, key } from './helpers.mjs';
import { ids, T, call, freshLead } from './crm_support.mjs';

// Joins like the page's hooks do; resolves with the join's outcome and the events heard.
function follow(client, name, table, filter) {
  const events = [];
  return new Promise((resolve) => {
    const channel = client.channel(name)
      .on('postgres_changes', { event: '*', schema: 'public', table, ...(filter ? { filter } : {}) }, (payload) => events.push(payload))
      .subscribe((status, err) => {
        if (status !== 'CLOSED') resolve({ status, reason: err?.message, channel, events });
      });
  });
}

// Fresh sessions: each test owns its sockets, and all are closed at the end (a refused channel
// keeps rejoining until it is removed).
const clients = [];
const session = async (email) => {
  const { client } = await signedIn(email);
  clients.push(client);
  return client;
};
after(() => Promise.all(clients.map((c) => c.removeAllChannels())));

test('a member with crm.read hears every change of the workspace\'s leads and of one lead\'s timeline', async () => {
  const { leadId } = await freshLead();
  // Signed in just before joining: the suite's access tokens live a few seconds only.
  const [sales, owner] = await Promise.all([session('sales@crm.test'), session('owner@crm.test')]);
  const leads = await follow(sales, `crm-leads-${T.nord}-1`, 'leads', `workspace_id=eq.${T.nord}`);
  const activities = await follow(sales, `crm-lead-activities-${leadId}-2`, 'lead_activities', `lead_id=eq.${leadId}`);
  assert.deepEqual([leads.status, activities.status], ['SUBSCRIBED', 'SUBSCRIBED']);
  await call(owner, 'set_lead_score', { p_lead_id: leadId, p_score: 42, p_reason: 'Feed' });
  assert.ok(await waitFor(() => leads.events.some((e) => e.eventType === 'UPDATE' && e.new.id === leadId && e.new.score === 42)));
  assert.ok(await waitFor(() => activities.events.some((e) => e.eventType === 'INSERT' && e.new.activity_type === 'SCORE_CHANGED')));
  const noteId = await call(owner, 'add_lead_note', { p_lead_id: leadId, p_note: 'Gleich gelöscht' });
  await call(owner, 'delete_lead_note', { p_activity_id: noteId });
  assert.ok(await waitFor(() => activities.events.some((e) => e.eventType === 'DELETE' && e.old.id === noteId)));
});

test('joins for a workspace or lead the subscriber may not read are refused and hear nothing', async () => {
  const { leadId } = await freshLead();
  const [frieda, assistant, member, owner, anna] = await Promise.all(
    ['frieda@fremd.rivo', 'assistant@crm.test', 'member@crm.test', 'owner@crm.test', 'anna@demo.rivo'].map(session));
  const cases = [
    [frieda, 'leads', `workspace_id=eq.${T.nord}`],
    [anna, 'leads', `workspace_id=eq.${T.nord}`],
    [assistant, 'leads', `workspace_id=eq.${T.nord}`],
    [member, 'leads', `workspace_id=eq.${T.nord}`],
    [frieda, 'lead_activities', `lead_id=eq.${leadId}`],
    [assistant, 'lead_activities', `lead_id=eq.${leadId}`],
    [owner, 'leads', `company_id=eq.${ids.hansa}`],           // a filter the feed does not guard
    [owner, 'leads', 'workspace_id=eq.not-a-uuid'],
    [owner, 'lead_activities', `lead_id=eq.${ids.hansaLead}`],
  ];
  // All at once: the suite's access tokens live a few seconds only.
  const joined = await Promise.all(cases.map(([client, table, filter], i) => follow(client, `refused-${i}`, table, filter)));
  cases.forEach(([, table, filter], i) => {
    assert.equal(joined[i].status, 'CHANNEL_ERROR', `${table} ${filter}`);
    assert.match(joined[i].reason ?? '', /another user or workspace/, `${table} ${filter}`);
  });
  // Frieda follows her own workspace; that join goes ahead. The owner's channel is the sentinel: once
  // it heard the changes, the hub has dealt them out.
  const own = await follow(await session('frieda@fremd.rivo'), 'own-1', 'leads', `workspace_id=eq.${ids.foreignWorkspace}`);
  const sentinel = await follow(await session('owner@crm.test'), 'sentinel-1', 'lead_activities', `lead_id=eq.${leadId}`);
  assert.deepEqual([own.status, sentinel.status], ['SUBSCRIBED', 'SUBSCRIBED']);
  await call(owner, 'set_lead_score', { p_lead_id: leadId, p_score: 13, p_reason: 'Niemand hört zu' });
  await call(owner, 'add_lead_note', { p_lead_id: leadId, p_note: 'Niemand hört zu' });
  assert.ok(await waitFor(() => sentinel.events.some((e) => e.new?.activity_type === 'NOTE')));
  assert.deepEqual(joined.flatMap((j) => j.events), []);
  assert.deepEqual(own.events, []);
});

test('a raw join naming another workspace gets the error reply, and no change reaches the socket', async () => {
  const { session: friedaSession } = await signedIn('frieda@fremd.rivo');
  const ws = new WebSocket(`${url.replace('http', 'ws')}/realtime/v1/websocket?apikey=${key}&vsn=1.0.0`);
  const messages = [];
  ws.onmessage = (e) => messages.push(JSON.parse(e.data));
  await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = reject; });
  ws.send(JSON.stringify({
    topic: 'realtime:spy', event: 'phx_join', ref: '1', join_ref: '1',
    payload: { config: { postgres_changes: [{ event: '*', schema: 'public', table: 'leads', filter: `workspace_id=eq.${ids.nord}` }] },
      access_token: friedaSession.access_token },
  }));
  assert.ok(await waitFor(() => messages.some((m) => m.event === 'phx_reply')));
  assert.equal(messages.find((m) => m.event === 'phx_reply').payload.status, 'error');
  const owner = await session('owner@crm.test');
  const sentinel = await follow(owner, 'sentinel-2', 'leads', `workspace_id=eq.${T.nord}`);
  const { leadId } = await freshLead();
  assert.ok(await waitFor(() => sentinel.events.some((e) => e.new?.id === leadId)));
  assert.deepEqual(messages.filter((m) => m.event === 'postgres_changes'), []);
  ws.close();
});
