// Calendar: the week read the page sends, the three event functions with their checks, who may see
// and change which events, and the change feed of events.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, newClient, ids, waitFor } from './helpers.mjs';

const LIST_COLUMNS = 'id, title, description, start_at, end_at, all_day, location, meeting_url, status, visibility, company_id, '
  + 'contact_id, lead_id, workspace_id, created_by, companies(name), contacts(full_name)';
const DETAIL_COLUMNS = '*, companies(id, name), contacts(id, full_name), leads(id, companies(name))';
const company = { nord: '40000000-0000-4000-8000-000000000001', sued: '40000000-0000-4000-8000-000000000003' };
const contact = '41000000-0000-4000-8000-000000000001';
const lead = '42000000-0000-4000-8000-000000000001';
const seeded = (n) => `44000000-0000-4000-8000-${String(n).padStart(12, '0')}`;

let anna, ben, clara, emil, frieda, greta;
before(async () => {
  [anna, ben, clara, emil, frieda, greta] = (await Promise.all(
    ['anna@demo.rivo', 'ben@demo.rivo', 'clara@demo.rivo', 'emil@demo.rivo', 'frieda@fremd.rivo', 'greta@demo.rivo'].map((e) => signedIn(e)),
  )).map((s) => s.client);
});

// Monday 00:00 Europe/Berlin of the week holding `date`, as the page computes it.
function berlinMonday(date = new Date()) {
  const parts = Object.fromEntries(new Intl.DateTimeFormat('en-GB', {
    timeZone: 'Europe/Berlin', year: 'numeric', month: '2-digit', day: '2-digit', weekday: 'short',
  }).formatToParts(date).map((p) => [p.type, p.value]));
  const back = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'].indexOf(parts.weekday);
  const utcMidnight = Date.UTC(Number(parts.year), Number(parts.month) - 1, Number(parts.day) - back);
  // Berlin is one or two hours ahead of UTC; pick the offset that gives local midnight.
  for (const hours of [1, 2]) {
    const candidate = new Date(utcMidnight - hours * 3_600_000);
    const h = new Intl.DateTimeFormat('en-GB', { timeZone: 'Europe/Berlin', hour: '2-digit', hourCycle: 'h23' }).format(candidate);
    if (h === '00') return candidate;
  }
  throw new Error('no Berlin midnight');
}

// "2026-12-17 16:00", in Berlin.
const berlinTime = (date) => new Intl.DateTimeFormat('sv-SE', {
  timeZone: 'Europe/Berlin', year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit',
}).format(new Date(date));

// An event of no length at the range's very start is read by that range, not by the one before.
const weekRead = (client, workspace, start, end) => client.from('calendar_events').select(LIST_COLUMNS)
  .eq('workspace_id', workspace).is('deleted_at', null).neq('status', 'CANCELLED')
  .lt('start_at', end.toISOString()).or(`end_at.gt.${start.toISOString()},start_at.eq.${start.toISOString()}`)
  .order('start_at', { ascending: true });

// A week far ahead, one per test file run, so that created events do not meet the demo week's.
const farMonday = new Date(Date.UTC(2031, 0, 6, 23) + (process.pid % 200) * 7 * 86_400_000);
const hours = (n) => new Date(farMonday.getTime() + n * 3_600_000).toISOString();

async function createdEvent(client, params) {
  const { data, error } = await client.rpc('create_calendar_event', { p_workspace_id: ids.nord, p_start_at: hours(9), p_end_at: hours(10), ...params });
  assert.equal(error, null, JSON.stringify(error));
  const row = await anna.from('calendar_events').select(DETAIL_COLUMNS).eq('id', data).single();
  assert.equal(row.error, null);
  return row.data;
}

test('the week read returns the demo week of Nord by start, without the cancelled event', async () => {
  const monday = berlinMonday();
  const { data, error } = await weekRead(anna, ids.nord, monday, new Date(monday.getTime() + 7 * 86_400_000 + 3_600_000));
  assert.equal(error, null);
  const demo = data.filter((e) => e.id.startsWith('44000000'));
  // The event of the seeding day falls on whichever weekday the instance was seeded.
  assert.deepEqual(demo.map((e) => e.id).filter((id) => id !== seeded(19)), [7, 8, 1, 2, 3, 4, 9, 5, 12, 6, 11].map(seeded));
  const today = demo.find((e) => e.id === seeded(19));
  const date = berlinTime(new Date()).slice(0, 10);
  assert.deepEqual([berlinTime(today.start_at), berlinTime(today.end_at)], [`${date} 16:00`, `${date} 17:00`]);
  assert.deepEqual(data.map((e) => e.start_at), [...data.map((e) => e.start_at)].sort((a, b) => new Date(a) - new Date(b)));
  assert.ok(data.every((e) => e.workspace_id === ids.nord && e.status !== 'CANCELLED'));
  assert.deepEqual(Object.keys(demo[0]), LIST_COLUMNS.replace(/\(.*?\)/g, '').split(', '));
  const overnight = demo.find((e) => e.id === seeded(6));
  assert.equal(new Date(overnight.end_at) - new Date(overnight.start_at), 4 * 3_600_000);
  const before = demo.find((e) => e.id === seeded(7));
  assert.ok(new Date(before.start_at) < monday && new Date(before.end_at) > monday, 'begun on the Sunday before');
  const allDay = demo.filter((e) => e.all_day).map((e) => [e.id, (new Date(e.end_at) - new Date(e.start_at)) / 86_400_000]);
  assert.deepEqual(allDay, [[seeded(8), 1], [seeded(9), 3]]);
  const links = (n) => { const e = demo.find((d) => d.id === seeded(n)); return [e.companies?.name, e.contacts?.full_name, e.lead_id]; };
  assert.deepEqual([3, 4, 1].map(links), [['Kieler Eisbären e. V.', 'Jana Jensen', null],
    ['Hansa Sportpark GmbH', undefined, '42000000-0000-4000-8000-000000000001'], [undefined, undefined, null]]);
});

test('the range is strict at both ends; a point in time at its start belongs to it alone', async () => {
  const touchingStart = await createdEvent(anna, { p_title: 'Endet am Anfang', p_start_at: hours(-2), p_end_at: hours(0) });
  const touchingEnd = await createdEvent(anna, { p_title: 'Beginnt am Ende', p_start_at: hours(24), p_end_at: hours(25) });
  const inside = await createdEvent(anna, { p_title: 'Drin', p_start_at: hours(-1), p_end_at: hours(1) });
  const pointAtStart = await createdEvent(anna, { p_title: 'Punkt am Anfang', p_start_at: hours(0), p_end_at: hours(0) });
  const pointAtEnd = await createdEvent(anna, { p_title: 'Punkt am Ende', p_start_at: hours(24), p_end_at: hours(24) });
  const read = async (from, to) => (await weekRead(anna, ids.nord, new Date(hours(from)), new Date(hours(to)))).data.map((e) => e.id);
  const [before, range, after] = [await read(-24, 0), await read(0, 24), await read(24, 48)];
  assert.ok(range.includes(inside.id) && range.includes(pointAtStart.id));
  assert.ok(!range.includes(touchingStart.id) && !range.includes(touchingEnd.id) && !range.includes(pointAtEnd.id));
  assert.ok(!before.includes(pointAtStart.id) && after.includes(pointAtEnd.id));
});

test('create_calendar_event trims, defaults and links within the workspace', async () => {
  const plain = await createdEvent(ben, { p_title: '  Rückruf  ', p_description: ' ', p_location: '  Kiel ', p_meeting_url: ' https://meet.example.org/x ' });
  assert.deepEqual(
    [plain.title, plain.description, plain.location, plain.meeting_url, plain.status, plain.all_day, plain.created_by, plain.deleted_at],
    ['Rückruf', null, 'Kiel', 'https://meet.example.org/x', 'CONFIRMED', false, ids.ben, null],
  );
  const linked = await createdEvent(anna, { p_title: 'Mit Lead', p_lead_id: lead, p_contact_id: contact });
  assert.deepEqual([linked.companies, linked.contacts, linked.leads],
    [{ id: company.nord, name: 'Hansa Sportpark GmbH' }, { id: contact, full_name: 'Jana Jensen' },
      { id: lead, companies: { name: 'Hansa Sportpark GmbH' } }]);
  const list = await anna.from('calendar_events').select(LIST_COLUMNS).eq('id', linked.id).single();
  assert.deepEqual([list.data.companies, list.data.contacts], [{ name: 'Hansa Sportpark GmbH' }, { full_name: 'Jana Jensen' }]);
  // A zero-length event is a point in time, not a refused range.
  const point = await createdEvent(emil, { p_title: 'Erinnerung', p_start_at: hours(12), p_end_at: hours(12) });
  assert.equal(point.start_at, point.end_at);
});

test('create_calendar_event refuses what it must not do and creates nothing', async () => {
  const base = { p_workspace_id: ids.nord, p_title: 'Darf nicht sein', p_start_at: hours(30), p_end_at: hours(31) };
  const cases = [
    [clara, {}, 'permission_denied'],
    [frieda, {}, 'permission_denied'],
    [greta, {}, 'permission_denied'],
    [ben, { p_workspace_id: ids.sued }, 'permission_denied'],
    [anna, { p_title: '   ' }, 'title_required'],
    [anna, { p_end_at: hours(29) }, 'invalid_time_range'],
    [anna, { p_start_at: null }, 'invalid_time_range'],
    [anna, { p_company_id: company.sued }, 'company_workspace_mismatch'],
    [anna, { p_workspace_id: ids.sued, p_contact_id: contact }, 'contact_workspace_mismatch'],
    [anna, { p_workspace_id: ids.sued, p_lead_id: lead }, 'lead_workspace_mismatch'],
    // Another organization's company: not readable, so unknown.
    [anna, { p_company_id: '40000000-0000-4000-8000-000000000004' }, 'company_not_found'],
  ];
  for (const [client, params, code] of cases) {
    const { data, error } = await client.rpc('create_calendar_event', { ...base, ...params });
    assert.equal(data, null);
    assert.equal(error?.message, code, JSON.stringify(params));
  }
  const anonymous = await newClient().rpc('create_calendar_event', base);
  assert.ok(anonymous.error);
  const { data } = await anna.from('calendar_events').select('id').eq('title', 'Darf nicht sein');
  assert.deepEqual(data, []);
});

test('update_calendar_event moves an event and refuses an end before its start', async () => {
  const event = await createdEvent(anna, { p_title: 'Verschieben' });
  const moved = await ben.rpc('update_calendar_event', { p_event_id: event.id, p_start_at: hours(33), p_end_at: hours(34.5) });
  assert.deepEqual([moved.data, moved.error], [null, null]);
  let row = (await anna.from('calendar_events').select('*').eq('id', event.id).single()).data;
  assert.deepEqual([new Date(row.start_at).toISOString(), new Date(row.end_at).toISOString(), row.title], [hours(33), hours(34.5), 'Verschieben']);

  const cases = [
    [anna, { p_start_at: hours(40), p_end_at: hours(39) }, 'invalid_time_range'],
    [anna, { p_start_at: hours(35) }, 'invalid_time_range'],
    [anna, { p_title: ' ' }, 'title_required'],
    [greta, { p_start_at: hours(20), p_end_at: hours(21) }, 'permission_denied'],
    [frieda, { p_start_at: hours(20), p_end_at: hours(21) }, 'event_not_found'],
    [clara, { p_start_at: hours(20), p_end_at: hours(21) }, 'event_not_found'],
  ];
  for (const [client, params, code] of cases) {
    const { error } = await client.rpc('update_calendar_event', { p_event_id: event.id, ...params });
    assert.equal(error?.message, code, JSON.stringify(params));
  }
  row = (await anna.from('calendar_events').select('start_at, end_at, title').eq('id', event.id).single()).data;
  assert.deepEqual([new Date(row.start_at).toISOString(), new Date(row.end_at).toISOString(), row.title], [hours(33), hours(34.5), 'Verschieben']);
  const sued = await ben.rpc('update_calendar_event', { p_event_id: seeded(17), p_start_at: hours(1), p_end_at: hours(2) });
  assert.equal(sued.error?.message, 'event_not_found');
});

test('cancel_calendar_event takes the event out of the week, the read by id still finds it', async () => {
  const event = await createdEvent(anna, { p_title: 'Absagen', p_start_at: hours(50), p_end_at: hours(51) });
  const week = () => weekRead(anna, ids.nord, new Date(hours(48)), new Date(hours(72))).then((r) => r.data.map((e) => e.id));
  assert.ok((await week()).includes(event.id));
  for (const [client, code] of [[greta, 'permission_denied'], [frieda, 'event_not_found']]) {
    assert.equal((await client.rpc('cancel_calendar_event', { p_event_id: event.id, p_delete: false })).error?.message, code);
  }
  assert.equal((await ben.rpc('cancel_calendar_event', { p_event_id: event.id, p_delete: false })).error, null);
  assert.ok(!(await week()).includes(event.id));
  const detail = (await greta.from('calendar_events').select(DETAIL_COLUMNS).eq('id', event.id).single()).data;
  assert.deepEqual([detail.status, detail.deleted_at], ['CANCELLED', null]);
  // Cancelling again is harmless; a rescheduled cancelled event stays cancelled.
  assert.equal((await anna.rpc('cancel_calendar_event', { p_event_id: event.id })).error, null);
  assert.equal((await anna.rpc('update_calendar_event', { p_event_id: event.id, p_start_at: hours(52), p_end_at: hours(53) })).error, null);
  assert.equal((await anna.from('calendar_events').select('status').eq('id', event.id).single()).data.status, 'CANCELLED');
});

test('cancel_calendar_event with the delete flag marks the event deleted', async () => {
  const event = await createdEvent(emil, { p_title: 'Rückgängig' });
  assert.equal((await emil.rpc('cancel_calendar_event', { p_event_id: event.id, p_delete: true })).error, null);
  const byId = (await anna.from('calendar_events').select('status, deleted_at').eq('id', event.id).single()).data;
  assert.equal(byId.status, 'CANCELLED');
  assert.ok(byId.deleted_at);
  const list = await anna.from('calendar_events').select('id').eq('workspace_id', ids.nord).is('deleted_at', null).eq('id', event.id);
  assert.deepEqual(list.data, []);
  const again = await emil.rpc('cancel_calendar_event', { p_event_id: event.id, p_delete: true });
  assert.equal(again.error?.message, 'event_not_found');
});

test('events of other workspaces and organizations stay invisible, and no one writes the table directly', async () => {
  const who = { anna: [ids.nord, ids.sued], ben: [ids.nord], emil: [ids.nord], greta: [ids.nord], clara: [], frieda: [ids.foreignWorkspace] };
  const clients = { anna, ben, emil, greta, clara, frieda };
  for (const [name, workspaces] of Object.entries(who)) {
    const { data, error } = await clients[name].from('calendar_events').select('id, workspace_id');
    assert.equal(error, null, name);
    assert.deepEqual([...new Set(data.map((e) => e.workspace_id))].sort(), [...workspaces].sort(), name);
  }
  const foreignById = await anna.from('calendar_events').select('id').eq('id', seeded(18));
  assert.deepEqual(foreignById.data, []);
  const writes = [
    () => anna.from('calendar_events').insert({ workspace_id: ids.nord, title: 'x', start_at: hours(1), end_at: hours(2) }),
    () => anna.from('calendar_events').update({ title: 'x' }).eq('id', seeded(1)),
    () => anna.from('calendar_events').delete().eq('id', seeded(1)),
  ];
  for (const write of writes) assert.ok((await write()).error, String(write));
  assert.equal((await anna.from('calendar_events').select('title').eq('id', seeded(1)).single()).data.title, 'Wochenplanung Vertrieb Nord');
});

function subscribe(client, name, filter, events) {
  return new Promise((resolve, reject) => {
    const channel = client
      .channel(name)
      .on('postgres_changes', { event: '*', schema: 'public', table: 'calendar_events', filter }, (payload) => events.push(payload))
      .subscribe((status, err) => {
        if (status === 'SUBSCRIBED') resolve(channel);
        if (status === 'CHANNEL_ERROR' || status === 'TIMED_OUT') reject(err ?? new Error(status));
      });
  });
}

test('the change feed brings a workspace its own event changes and nobody else\'s', async () => {
  // Fresh sessions: tokens live only a few seconds in this suite, and a channel ends with its token.
  const [watcher, spy, writer] = (await Promise.all(['greta@demo.rivo', 'frieda@fremd.rivo', 'ben@demo.rivo'].map((e) => signedIn(e))))
    .map((s) => s.client);
  const seen = [];
  const spied = [];
  const sentinel = [];
  const channels = [];
  try {
    channels.push([watcher, await subscribe(watcher, `calendar-nord-${process.pid}`, `workspace_id=eq.${ids.nord}`, seen)]);
    // Frieda may not name a workspace of another organization; unfiltered she hears only her own.
    await assert.rejects(subscribe(spy, `calendar-spy-${process.pid}`, `workspace_id=eq.${ids.nord}`, []), /another user or workspace/);
    channels.push([spy, await subscribe(spy, `calendar-spy-all-${process.pid}`, undefined, spied)]);
    channels.push([spy, await subscribe(spy, `calendar-own-${process.pid}`, `workspace_id=eq.${ids.foreignWorkspace}`, sentinel)]);
    const created = await writer.rpc('create_calendar_event', { p_workspace_id: ids.nord, p_title: 'Live', p_start_at: hours(60), p_end_at: hours(61) });
    assert.equal(created.error, null);
    await writer.rpc('update_calendar_event', { p_event_id: created.data, p_start_at: hours(62), p_end_at: hours(63) });
    assert.ok(await waitFor(() => seen.filter((p) => p.new?.id === created.data).length >= 2), 'insert and update reach the workspace');
    assert.deepEqual(seen.filter((p) => p.new?.id === created.data).map((p) => p.eventType), ['INSERT', 'UPDATE']);
    // Frieda's own change comes after Ben's; once it has arrived, Ben's would have too.
    const own = await spy.rpc('create_calendar_event', { p_workspace_id: ids.foreignWorkspace, p_title: 'Sentinel', p_start_at: hours(1), p_end_at: hours(2) });
    assert.equal(own.error, null);
    assert.ok(await waitFor(() => sentinel.some((p) => p.new?.id === own.data)));
    assert.deepEqual(spied.filter((p) => p.new?.id === created.data || p.old?.id === created.data), []);
  } finally {
    for (const [client, channel] of channels) await client.removeChannel(channel);
    for (const client of [watcher, spy, writer]) client.realtime.disconnect();
  }
});
