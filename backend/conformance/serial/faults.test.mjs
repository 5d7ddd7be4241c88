// PostgreSQL stops as in a crash (pg_ctl stop -m immediate) while writes keep coming: every write the
// gateway answered is there after the restart, its change reached the change feed, and once the
// database is back no request fails. Runs alone: it stops the suite's database.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { url, authHeaders, rawRequest, rawJoin, waitFor, uniqueEmail, newClient, heard } from '../helpers.mjs';
import { adminSql } from '../admin.mjs';

const backend = fileURLToPath(new URL('../../../scripts/backend', import.meta.url));
const database = (command) => execFileSync(backend, [command], { stdio: 'inherit' });

test('a crash of PostgreSQL under write load loses no answered write and no change event', async () => {
  const email = uniqueEmail('crash');
  const owner = newClient();
  const { data, error } = await owner.auth.signUp({ email, password: 'absturz-123' });
  assert.equal(error, null);
  const token = data.session.access_token;
  const userId = data.user.id;
  const feed = await rawJoin(url, token, 'realtime:crash', `user_id=eq.${userId}`);
  try {
    const headers = { ...authHeaders(token), 'content-type': 'application/json' };

    const answered = [];
    const failures = [];  // [phase, status, body]
    let phase = 'before';
    let running = true;
    let n = 0;
    const writer = async () => {
      while (running) {
        n += 1;
        const started = phase;
        const res = await rawRequest('POST', '/rest/v1/rpc/conformance_notify', headers,
          JSON.stringify({ p_user_id: userId, p_title: `Last ${n}` })).catch((e) => ({ status: 0, body: String(e) }));
        if (res.status === 200) answered.push(JSON.parse(res.body));
        else failures.push([started === phase ? phase : `${started}→${phase}`, res.status, res.body]);
      }
    };
    const writers = Array.from({ length: 8 }, writer);
    await waitFor(() => answered.length >= 50, 20000);
    phase = 'down';
    database('crash-db');
    await waitFor(() => failures.length > 0, 5000);
    database('start-db');
    phase = 'after';
    const afterFrom = answered.length;
    await waitFor(() => answered.length >= afterFrom + 100, 30000);
    running = false;
    await Promise.all(writers);

    // Failures only while the database was down, each a 503 that names nothing internal.
    assert.deepEqual(failures.filter(([p]) => p === 'before' || p === 'after'), []);
    for (const [, status, body] of failures) {
      assert.equal(status, 503, body);
      assert.doesNotMatch(body, /port|127\.0\.0\.1|libpq|server closed|terminating/i);
    }
    assert.ok(answered.length >= afterFrom + 100, 'writes succeed again after the restart');

    // Every answered write is there, and its change reached the feed.
    const stored = await rawRequest('GET', `/rest/v1/notifications?select=id&user_id=eq.${userId}`, authHeaders(token));
    assert.equal(stored.status, 200);
    const ids = new Set(JSON.parse(stored.body).map((r) => r.id));
    assert.deepEqual(answered.filter((id) => !ids.has(id)), [], 'answered writes lost in the crash');
    assert.ok(await waitFor(() => answered.every((id) => heard(feed, id)), 20000),
      `${answered.filter((id) => !heard(feed, id)).length} of ${answered.length} changes never reached the feed`);
  } finally {
    feed.ws.close();
  }

  // Sign-in works at once after the restart.
  const again = await newClient().auth.signInWithPassword({ email, password: 'absturz-123' });
  assert.equal(again.error, null);
});

test('a change whose delivery check meets a crash of PostgreSQL is sent once the database is back', async () => {
  const email = uniqueEmail('crash-check');
  const { data, error } = await newClient().auth.signUp({ email, password: 'absturz-123' });
  assert.equal(error, null);
  const userId = data.user.id;
  const feed = await rawJoin(url, data.session.access_token, 'realtime:crash-check', `user_id=eq.${userId}`);

  // Every delivery check reads the subscriber's session: while an open transaction locks the
  // sessions, the check of the next change waits, and the crash cuts it off mid-way.
  const holder = spawn(backend, ['psql', '-f', '-'], { stdio: ['pipe', 'ignore', 'inherit'] });
  const holderDone = new Promise((resolve) => holder.once('exit', resolve));
  const exists = (sql) => adminSql(`SELECT EXISTS (${sql})`).trim() === 't';
  try {
    holder.stdin.write('BEGIN;\nLOCK TABLE auth.sessions IN ACCESS EXCLUSIVE MODE;\n');
    assert.ok(await waitFor(() => exists(`SELECT 1 FROM pg_locks WHERE relation = 'auth.sessions'::regclass
      AND mode = 'AccessExclusiveLock' AND granted`), 10000), 'the sessions are locked');
    const id = adminSql(`INSERT INTO public.notifications (user_id, title) VALUES ('${userId}', 'Prüfung') RETURNING id`).trim();
    assert.ok(await waitFor(() => exists(`SELECT 1 FROM pg_locks WHERE relation = 'auth.sessions'::regclass
      AND NOT granted`), 10000), 'the delivery check waits for the lock');
    database('crash-db');
    database('start-db');
    assert.ok(await waitFor(() => heard(feed, id), 20000), 'the change reached the feed after the restart');
  } finally {
    holder.stdin.end();  // psql ends at the end of its input, its transaction with it
    await holderDone;
    feed.ws.close();
  }
});
