// Object storage has limits: the read-only member who floods her own folder with uploads meets her
// rate per hour (storage_user_bytes_per_hour), refused from the head once it is spent; a workspace
// stores no more than its budget (storage_workspace_bytes), parallel uploads included; capture
// uploads that no document registered are removed after unregistered_upload_lifetime_seconds.
// After each flood a member signs in from another address, reads and subscribes to a change feed
// within a second. The gateways here have small settings.
// Runs alone: the removal of unregistered uploads reaches every upload of the suite's database.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { url, ids, authHeaders, demoPassword, rawFrom, waitFor } from '../helpers.mjs';
import { adminSql } from '../admin.mjs';
import { privateGateway } from '../gateways.mjs';
import { warmedUp, connect, quietSignInBound, memberServed } from '../hostile.mjs';

const MiB = 1024 * 1024;
const storageDir = `${process.env.RIVO_BACKEND_DIR}/storage`;
const from = '127.0.0.111';  // the uploader; the member signs in from another address

async function tokenOf(base, email) {
  const res = await rawFrom(from, 'POST', '/auth/v1/token?grant_type=password', { ...authHeaders(), 'content-type': 'application/json' },
    JSON.stringify({ email, password: demoPassword }), base);
  assert.equal(res.status, 200, res.body);
  return JSON.parse(res.body).access_token;
}

let counter = 0;
const pathIn = (workspace, user) => `${workspace}/${user}/${Date.now().toString(36)}-flut${(counter += 1)}.txt`;

function upload(base, token, path, bytes) {
  return rawFrom(from, 'POST', `/storage/v1/object/capture-uploads/${path}`,
    { ...authHeaders(token), 'content-type': 'text/plain', 'content-length': String(bytes.length) }, bytes, base);
}

function remove(base, token, paths) {
  const body = JSON.stringify({ prefixes: paths });
  return rawFrom(from, 'DELETE', '/storage/v1/object/capture-uploads',
    { ...authHeaders(token), 'content-type': 'application/json', 'content-length': String(Buffer.byteLength(body)) }, body, base);
}

const storedBytes = (workspace, user = null) => Number(adminSql(
  `SELECT coalesce(sum(size_bytes), 0) FROM storage.objects WHERE workspace_id = '${workspace}'` +
  (user ? ` AND owner = '${user}'` : '') + ';').trim());

// `count` uploads of `bytes` each, `parallel` at a time; the answers in order.
async function flood(base, token, workspace, user, bytes, count, parallel) {
  const answers = [];
  for (let i = 0; i < count; i += parallel) {
    const batch = Array.from({ length: Math.min(parallel, count - i) }, () => {
      const path = pathIn(workspace, user);
      return upload(base, token, path, bytes).then((res) => ({ ...res, path }));
    });
    answers.push(...await Promise.all(batch));
  }
  return answers;
}

test('the read-only member floods her folder: her hourly rate holds, refused from the head once spent; a member is served', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, { storage_user_bytes_per_hour: 16 * MiB }));
  const bound = await quietSignInBound(gateway.base, '127.0.0.112');
  const greta = await tokenOf(gateway.base, 'greta@demo.rivo');
  const before = storedBytes(ids.nord, ids.greta);
  const answers = await flood(gateway.base, greta, ids.nord, ids.greta, Buffer.alloc(4 * MiB, 'a'), 24, 8);
  const stored = answers.filter((a) => a.status === 200);
  t.after(() => remove(url, greta, stored.map((a) => a.path)));
  assert.equal(stored.length, 4, answers.map((a) => a.status).join(' '));
  for (const refused of answers.filter((a) => a.status !== 200)) {
    assert.equal(refused.status, 429, refused.body);
    assert.deepEqual(JSON.parse(refused.body), {
      statusCode: '429', error: 'TooManyRequests',
      message: 'Du hast in der letzten Stunde zu viel hochgeladen. Bitte versuche es später erneut.',
    });
  }
  assert.equal(storedBytes(ids.nord, ids.greta) - before, 16 * MiB);

  // The next one is refused from its head: its body is never sent.
  const c = connect(gateway.base, from);
  t.after(() => c.socket.destroy());
  await c.ready;
  const started = performance.now();
  c.socket.write(`POST /storage/v1/object/capture-uploads/${pathIn(ids.nord, ids.greta)} HTTP/1.1\r\nHost: x\r\n` +
    `apikey: ${authHeaders().apikey}\r\nAuthorization: Bearer ${greta}\r\nContent-Type: text/plain\r\nContent-Length: ${20 * MiB}\r\n\r\n`);
  assert.ok(await waitFor(() => c.received.includes('\r\n\r\n'), 1000), 'no answer to the head');
  assert.match(c.received, /^HTTP\/1\.1 429/);
  assert.ok(performance.now() - started < 1000);

  await memberServed(gateway.base, '127.0.0.112', bound);
});

test('a workspace stores no more than its budget, parallel uploads included; another workspace and removal leave room', async (t) => {
  const budget = storedBytes(ids.nord) + 10 * MiB;
  const gateway = await warmedUp(await privateGateway(t, { storage_workspace_bytes: budget }));
  const bound = await quietSignInBound(gateway.base, '127.0.0.112');
  const anna = await tokenOf(gateway.base, 'anna@demo.rivo');
  const answers = await flood(gateway.base, anna, ids.nord, ids.anna, Buffer.alloc(3 * MiB, 'b'), 12, 6);
  const stored = answers.filter((a) => a.status === 200);
  const cleanup = stored.map((a) => a.path);
  t.after(() => remove(url, anna, cleanup));
  assert.equal(stored.length, 3, answers.map((a) => a.status).join(' '));
  for (const refused of answers.filter((a) => a.status !== 200)) {
    assert.equal(refused.status, 413, refused.body);
    assert.deepEqual(JSON.parse(refused.body), {
      statusCode: '413', error: 'QuotaExceeded', message: 'Der Speicherplatz dieses Arbeitsbereichs ist voll.',
    });
  }
  assert.ok(storedBytes(ids.nord) <= budget);
  await memberServed(gateway.base, '127.0.0.112', bound);

  // The budget is the workspace's: another one has room, as has this one after a removal.
  const elsewhere = pathIn(ids.sued, ids.anna);
  const there = await upload(gateway.base, anna, elsewhere, Buffer.alloc(3 * MiB, 'c'));
  assert.equal(there.status, 200, there.body);
  cleanup.push(elsewhere);
  const removed = await remove(gateway.base, anna, [stored[0].path]);
  assert.equal(removed.status, 200, removed.body);
  const again = pathIn(ids.nord, ids.anna);
  const room = await upload(gateway.base, anna, again, Buffer.alloc(3 * MiB, 'd'));
  assert.equal(room.status, 200, room.body);
  cleanup.push(again);
});

test('capture uploads that no document registered are removed after their lifetime, file and all', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, { unregistered_upload_lifetime_seconds: 2 }));
  const anna = await tokenOf(gateway.base, 'anna@demo.rivo');
  const kept = pathIn(ids.nord, ids.anna);
  const dropped = pathIn(ids.nord, ids.anna);
  const ids_ = {};
  for (const path of [kept, dropped]) {
    const res = await upload(gateway.base, anna, path, Buffer.from('Notiz vom Termin'));
    assert.equal(res.status, 200, res.body);
    ids_[path] = JSON.parse(res.body).Id;
  }
  t.after(() => remove(url, anna, [kept]));
  const registered = await rawFrom(from, 'POST', '/rest/v1/rpc/register_document', { ...authHeaders(anna), 'content-type': 'application/json' },
    JSON.stringify({ p_workspace_id: ids.nord, p_storage_path: kept, p_file_name: 'Notiz.txt', p_mime_type: 'text/plain' }), gateway.base);
  assert.equal(registered.status, 200, registered.body);
  const rowOf = (path) => adminSql(`SELECT count(*) FROM storage.objects WHERE name = '${path}';`).trim();
  assert.ok(await waitFor(() => rowOf(dropped) === '0', 15000), 'the unregistered upload is still there');
  assert.ok(await waitFor(() => !existsSync(`${storageDir}/${ids_[dropped]}`), 2000), 'its file is still there');
  assert.equal(rowOf(kept), '1');
  assert.ok(existsSync(`${storageDir}/${ids_[kept]}`));
});
