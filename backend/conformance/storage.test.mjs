// Object storage through the page's client library: uploads without overwrite, removal, signed
// download addresses, the path rule per user and workspace, names, sizes and the anonymous key.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import http from 'node:http';
import { signedIn, newClient, ids, url, key, authHeaders, rawPath, createClient, memoryStorage, demoPassword } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';

const BUCKET = 'capture-uploads';
const MAX_BYTES = 26214400;
const storageDir = process.env.RIVO_BACKEND_DIR ? `${process.env.RIVO_BACKEND_DIR}/storage` : null;

let anna, ben, emil, frieda;
before(async () => {
  [anna, ben, emil, frieda] = (await Promise.all(
    ['anna@demo.rivo', 'ben@demo.rivo', 'emil@demo.rivo', 'frieda@fremd.rivo'].map((e) => signedIn(e)),
  )).map((s) => s.client);
});

// Access tokens of the suite's instance live only seconds; the client refreshes them on read.
async function annaHeaders(contentType) {
  const { data } = await anna.auth.getSession();
  return { ...authHeaders(data.session.access_token), 'content-type': contentType };
}

let counter = 0;
// A fresh path in the page's shape: <workspace>/<user>/<base36 ms>-<8 base36>.<ext>
function pathFor(workspace, user, ext = 'pdf') {
  counter += 1;
  const random = (counter.toString(36) + Math.random().toString(36).slice(2)).padEnd(8, '0').slice(0, 8);
  return `${workspace}/${user}/${Date.now().toString(36)}-${random}.${ext}`;
}

function bucket(client, name = BUCKET) {
  return client.storage.from(name);
}

async function uploaded(client, path, bytes, contentType = 'application/pdf') {
  const { data, error } = await bucket(client).upload(path, bytes, { contentType, upsert: false });
  assert.equal(error, null, JSON.stringify(error));
  return data;
}

// The stored file of an object, read from the instance folder.
function fileOf(id) {
  return `${storageDir}/${id}`;
}

test('an upload is stored under its own id and opens through a signed address without headers', async () => {
  const path = pathFor(ids.nord, ids.anna);
  const bytes = Buffer.from('%PDF-1.4 Angebot Hansa Sportpark\n');
  const data = await uploaded(anna, path, bytes);
  assert.equal(data.path, path);
  assert.equal(data.fullPath, `${BUCKET}/${path}`);
  assert.match(data.id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  if (storageDir) assert.deepEqual(readFileSync(fileOf(data.id)), bytes);

  const signed = await bucket(anna).createSignedUrl(path, 600);
  assert.equal(signed.error, null, JSON.stringify(signed.error));
  assert.ok(signed.data.signedUrl.startsWith(`${url}/storage/v1/object/sign/${BUCKET}/${path}?token=`));
  const res = await fetch(signed.data.signedUrl);
  assert.equal(res.status, 200);
  assert.equal(res.headers.get('content-type'), 'application/pdf');
  const fileName = path.split('/').pop();
  assert.equal(res.headers.get('content-disposition'), `inline; filename="${fileName}"; filename*=UTF-8''${fileName}`);
  assert.deepEqual(Buffer.from(await res.arrayBuffer()), bytes);
});

test('a Blob goes up as multipart form data and keeps its own type', async () => {
  const path = pathFor(ids.nord, ids.ben, 'm4a');
  const bytes = new Uint8Array([0, 1, 2, 254, 255, 13, 10, 45, 45]);
  await uploaded(ben, path, new Blob([bytes], { type: 'audio/mp4' }));
  const signed = await bucket(ben).createSignedUrl(path, 600);
  const res = await fetch(signed.data.signedUrl);
  assert.equal(res.headers.get('content-type'), 'audio/mp4');
  assert.deepEqual(new Uint8Array(await res.arrayBuffer()), bytes);
});

test('names with blanks, umlauts and signs survive the round trip through the client', async () => {
  const path = `${ids.nord}/${ids.anna}/Angebot Müller & Söhne (1) 100%.pdf`;
  await uploaded(anna, path, Buffer.from('Umlaute'));
  const signed = await bucket(anna).createSignedUrl(path, 600);
  assert.equal(signed.error, null, JSON.stringify(signed.error));
  const res = await fetch(signed.data.signedUrl);
  assert.equal(res.status, 200);
  assert.equal(await res.text(), 'Umlaute');
  assert.match(res.headers.get('content-disposition'), /filename\*=UTF-8''Angebot%20M%C3%BCller%20%26%20S%C3%B6hne%20%281%29%20100%25\.pdf$/);
  const { data } = await bucket(anna).remove([path]);
  assert.deepEqual(data.map((o) => o.name), [path]);
});

test('of two uploads racing for one name exactly one wins and leaves one file', async () => {
  const path = pathFor(ids.nord, ids.anna, 'txt');
  const before = storageDir ? readdirSync(storageDir).length : 0;
  const results = await Promise.all(['eins', 'zwei', 'drei'].map((text) =>
    bucket(anna).upload(path, Buffer.from(text), { contentType: 'text/plain' })));
  assert.equal(results.filter((r) => r.error === null).length, 1);
  assert.ok(results.filter((r) => r.error !== null).every((r) => r.error.status === 409));
  if (storageDir) assert.equal(readdirSync(storageDir).length, before + 1);
});

test('an existing object is never overwritten', async () => {
  const path = pathFor(ids.nord, ids.anna, 'txt');
  await uploaded(anna, path, Buffer.from('first'), 'text/plain');
  for (const upsert of [false, true]) {
    const again = await bucket(anna).upload(path, Buffer.from('second'), { contentType: 'text/plain', upsert });
    assert.equal(again.data, null);
    assert.equal(again.error.status, upsert ? 400 : 409);
    assert.match(again.error.message, upsert ? /never overwritten/ : /already exists/);
  }
  const signed = await bucket(anna).createSignedUrl(path, 600);
  assert.equal(await (await fetch(signed.data.signedUrl)).text(), 'first');
});

test('removal deletes the listed objects and their files, skips unknown paths and reports what went', async () => {
  const paths = [pathFor(ids.nord, ids.anna), pathFor(ids.nord, ids.anna), pathFor(ids.sued, ids.anna)];
  const stored = [];
  for (const p of paths) stored.push(await uploaded(anna, p, Buffer.from(p)));
  const unknown = pathFor(ids.nord, ids.anna);
  const { data, error } = await bucket(anna).remove([...paths, unknown]);
  assert.equal(error, null, JSON.stringify(error));
  assert.deepEqual(data.map((o) => o.name).sort(), [...paths].sort());
  assert.ok(data.every((o) => o.bucket_id === BUCKET && o.owner === ids.anna && o.metadata.mimetype === 'application/pdf'));
  if (storageDir) for (const s of stored) assert.equal(existsSync(fileOf(s.id)), false);
  const signed = await bucket(anna).createSignedUrl(paths[0], 600);
  assert.equal(signed.error.status, 404);
  const again = await bucket(anna).remove(paths);
  assert.deepEqual([again.error, again.data], [null, []]);
  // The name is free again.
  await uploaded(anna, paths[0], Buffer.from('new'));
});

test('a signed address works until it expires', async (t) => {
  const gateway = await privateGateway(t, { test_clock: true, jwt_lifetime_seconds: 3600 });
  const own = createClient(gateway.base, key, { auth: { storage: memoryStorage(), persistSession: true, autoRefreshToken: false, detectSessionInUrl: false } });
  assert.equal((await own.auth.signInWithPassword({ email: 'anna@demo.rivo', password: demoPassword })).error, null);
  const path = pathFor(ids.nord, ids.anna, 'txt');
  await uploaded(own, path, Buffer.from('kurzlebig'), 'text/plain');
  const signed = await bucket(own).createSignedUrl(path, 2);
  const first = await fetch(signed.data.signedUrl);
  assert.equal(first.status, 200);
  assert.equal(await first.text(), 'kurzlebig');
  await gateway.moveClock(3);
  const late = await fetch(signed.data.signedUrl);
  assert.equal(late.status, 400);
  assert.match((await late.json()).message, /expired/);
});

test('forged, altered or borrowed tokens are refused', async () => {
  const path = pathFor(ids.nord, ids.anna, 'txt');
  const other = pathFor(ids.nord, ids.anna, 'txt');
  await uploaded(anna, path, Buffer.from('geheim'), 'text/plain');
  await uploaded(anna, other, Buffer.from('anderes'), 'text/plain');
  const { data } = await bucket(anna).createSignedUrl(path, 600);
  const address = new URL(data.signedUrl);
  const token = address.searchParams.get('token');
  const [exp, mac] = token.split('.');
  const flipped = mac.slice(0, -1) + (mac.endsWith('A') ? 'B' : 'A');
  const cases = [
    [`${address.pathname}?token=${exp}.${flipped}`, 403],
    [`${address.pathname}?token=${Number(exp) + 1000}.${mac}`, 403],
    [`${address.pathname}?token=0${exp}.${mac}`, 403],
    [`${address.pathname}?token=garbage`, 403],
    [`${address.pathname}`, 400],
    [`/storage/v1/object/sign/${BUCKET}/${other}?token=${token}`, 403],
  ];
  for (const [target, status] of cases) {
    const res = await fetch(new URL(target, url));
    assert.equal(res.status, status, target);
    assert.ok((await res.json()).message, target);
  }
});

test('uploads and removals stay in the own folder of a workspace the user belongs to', async () => {
  const refused = [
    [anna, pathFor(ids.nord, ids.ben)],                 // a team mate's folder
    [anna, pathFor(ids.foreignWorkspace, ids.anna)],    // another organization's workspace
    [ben, pathFor(ids.sued, ids.ben)],                  // a workspace ben is not in
    [frieda, pathFor(ids.nord, ids.frieda)],
    [anna, `not-a-workspace/${ids.anna}/x.pdf`],
    [anna, `${ids.nord}/x.pdf`],                        // no user folder
  ];
  for (const [client, path] of refused) {
    const { error } = await bucket(client).upload(path, Buffer.from('x'), { contentType: 'application/pdf' });
    assert.equal(error?.status, 403, path);
    assert.match(error.message, /Access denied/, path);
  }
  const annas = pathFor(ids.nord, ids.anna);
  await uploaded(anna, annas, Buffer.from('annas Datei'));
  for (const client of [ben, frieda]) {
    const { error } = await bucket(client).remove([pathFor(ids.nord, client === ben ? ids.ben : ids.frieda), annas]);
    assert.equal(error?.status, 403);
    assert.match(error.message, /Access denied/);
  }
  const still = await bucket(anna).createSignedUrl(annas, 60);
  assert.equal(still.error, null, 'a refused removal removes nothing');
});

test('signing is open to team mates who may read the CRM, and to nobody else', async () => {
  const path = pathFor(ids.nord, ids.anna);
  await uploaded(anna, path, Buffer.from('Teamdokument'));
  const mate = await bucket(ben).createSignedUrl(path, 600);
  assert.equal(mate.error, null, JSON.stringify(mate.error));
  assert.equal(await (await fetch(mate.data.signedUrl)).text(), 'Teamdokument');

  const emilsOwn = pathFor(ids.nord, ids.emil);
  await uploaded(emil, emilsOwn, Buffer.from('Assistenz'));
  assert.equal((await bucket(emil).createSignedUrl(emilsOwn, 60)).error, null, 'the own upload opens');

  const suedPath = pathFor(ids.sued, ids.anna);
  await uploaded(anna, suedPath, Buffer.from('Süd'));
  const missing = pathFor(ids.nord, ids.anna);
  for (const [who, client, target] of [['emil without crm.read', emil, path], ['frieda', frieda, path],
    ['ben outside Süd', ben, suedPath], ['frieda, missing object', frieda, missing]]) {
    const { data, error } = await bucket(client).createSignedUrl(target, 600);
    assert.equal(data, null, who);
    assert.equal(error.status, 403, who);
    // The same answer whether the object exists or not.
    assert.equal(error.message, `Access denied: ${target} is not in a workspace whose documents you may open`, who);
  }
  const notThere = await bucket(anna).createSignedUrl(missing, 600);
  assert.equal(notThere.error.status, 404);
});

test('invalid names are refused with a clear message', async () => {
  const folder = `${ids.nord}/${ids.anna}`;
  const h = await annaHeaders('text/plain');
  const names = [
    [`${folder}/../x.pdf`, /"\." or "\.\." segment/],
    [`${folder}/./x.pdf`, /"\." or "\.\." segment/],
    [`${folder}//x.pdf`, /empty segment/],
    [`${folder}/`, /empty segment/],
    [`${folder}/a%5Cb.pdf`, /backslash/],
    [`${folder}/a%01b.pdf`, /control character/],
    [`${folder}/a%C2%85b.pdf`, /control character/],
    [`${folder}/a%FFb.pdf`, /UTF-8/],
    [`${folder}/a%C0%AFb.pdf`, /UTF-8/],
    [`${folder}/a%3Fb.pdf`, /"\?" or "#"/],
    [`${folder}/${'a'.repeat(1025 - folder.length - 1)}`, /1024 bytes/],
  ];
  for (const [name, message] of names) {
    const res = await rawPath('POST', `/storage/v1/object/${BUCKET}/${name}`, h, 'x');
    assert.equal(res.status, 400, name);
    assert.match(JSON.parse(res.body).message, message, name);
  }
  const longest = `${folder}/${'a'.repeat(1024 - folder.length - 1)}`;
  assert.equal((await rawPath('POST', `/storage/v1/object/${BUCKET}/${longest}`, h, 'x')).status, 200, '1024 bytes are allowed');
  const query = await rawPath('POST', `/storage/v1/object/${BUCKET}/${folder}/a?b.pdf`, h, 'x');
  assert.equal(query.status, 400, 'a name cut at "?"');

  for (const bad of [`/${folder}/x.pdf`, `${folder}/../x.pdf`, '', `${folder}/a\u0000b`]) {
    const { error } = await bucket(anna).remove([bad]);
    assert.equal(error?.status, 400, JSON.stringify(bad));
    assert.match(error.message, /Invalid key/);
  }
  const signBad = await rawPath('POST', `/storage/v1/object/sign/${BUCKET}/${folder}/../x.pdf`,
    await annaHeaders('application/json'), JSON.stringify({ expiresIn: 60 }));
  assert.equal(signBad.status, 400);
  for (const expiresIn of [0, -5, 1.5, '60', 604801]) {
    const { error } = await bucket(anna).createSignedUrl(`${folder}/x.pdf`, expiresIn);
    assert.equal(error?.status, 400, String(expiresIn));
    assert.match(error.message, /expiresIn/);
  }
});

test('a missing bucket answers "not found"', async () => {
  const path = pathFor(ids.nord, ids.anna);
  const results = [
    await bucket(anna, 'no-such-bucket').upload(path, Buffer.from('x'), { contentType: 'application/pdf' }),
    await bucket(anna, 'no-such-bucket').remove([path]),
    await bucket(anna, 'no-such-bucket').createSignedUrl(path, 60),
  ];
  for (const { error } of results) {
    assert.equal(error.status, 404);
    assert.equal(error.message, 'Bucket not found');
    assert.match(error.message.toLowerCase(), /not found/);
  }
});

test('uploads may reach 26,214,400 bytes and no more; other routes keep the small body limit', async () => {
  const exact = pathFor(ids.nord, ids.anna, 'bin');
  const data = await uploaded(anna, exact, Buffer.alloc(MAX_BYTES, 7), 'application/octet-stream');
  if (storageDir) assert.equal(readFileSync(fileOf(data.id)).length, MAX_BYTES);
  const over = pathFor(ids.nord, ids.anna, 'bin');
  for (const body of [Buffer.alloc(MAX_BYTES + 1, 7), new Blob([Buffer.alloc(MAX_BYTES + 1, 7)])]) {
    const { error } = await bucket(anna).upload(over, body, { contentType: 'application/octet-stream' });
    assert.equal(error?.status, 413);
    assert.match(error.message, /maximum allowed size of 26214400 bytes/);
  }
  const huge = await bucket(anna).upload(over, Buffer.alloc(MAX_BYTES + 1024 * 1024, 7), { contentType: 'application/octet-stream' });
  assert.equal(huge.error?.status, 413);
  assert.equal((await bucket(anna).createSignedUrl(over, 60)).error.status, 404, 'nothing was stored');
  const bigSign = await rawPath('POST', `/storage/v1/object/sign/${BUCKET}/${exact}`,
    await annaHeaders('application/json'), JSON.stringify({ expiresIn: 60, pad: 'x'.repeat(2 * 1024 * 1024) }));
  assert.equal(bigSign.status, 413);
});

test('a client that asks before sending the body gets the go-ahead', async () => {
  const path = pathFor(ids.nord, ids.anna, 'bin');
  const target = new URL(url);
  const headers = { ...(await annaHeaders('application/octet-stream')), expect: '100-continue' };
  const status = await new Promise((resolve, reject) => {
    const req = http.request({ host: target.hostname, port: target.port, method: 'POST',
      path: `/storage/v1/object/${BUCKET}/${path}`, headers });
    req.on('continue', () => req.end(Buffer.alloc(2 * 1024 * 1024, 1)));
    req.on('response', (res) => { res.resume(); resolve(res.statusCode); });
    req.on('error', reject);
    req.flushHeaders();
  });
  assert.equal(status, 200);
});

test('the anonymous key may do nothing with storage', async () => {
  const path = pathFor(ids.nord, ids.anna);
  await uploaded(anna, path, Buffer.from('privat'));
  const anon = newClient();
  const results = [
    await bucket(anon).upload(pathFor(ids.nord, ids.anna), Buffer.from('x'), { contentType: 'application/pdf' }),
    await bucket(anon).remove([path]),
    await bucket(anon).createSignedUrl(path, 60),
  ];
  for (const { error } of results) {
    assert.equal(error?.status, 401);
    assert.match(error.message, /signed-in user/);
  }
  const noKey = await rawPath('POST', `/storage/v1/object/${BUCKET}/${pathFor(ids.nord, ids.anna)}`, { 'content-type': 'text/plain' }, 'x');
  assert.equal(noKey.status, 401);
  assert.equal((await bucket(anna).createSignedUrl(path, 60)).error, null, 'the object is still there');
  assert.ok(key);
});

test('stored types that could run script are downloads, never pages of the gateway', async () => {
  const cases = [
    // [content type, extension, shown in place, sandboxed]
    ['text/html', 'html', false, true],
    ['image/svg+xml', 'svg', false, true],
    ['application/javascript', 'js', false, true],
    ['application/xhtml+xml', 'xhtml', false, true],
    ['application/octet-stream', 'bin', false, true],
    ['image/png', 'png', true, true],
    ['text/plain; charset=utf-8', 'txt', true, true],
    ['application/pdf', 'pdf', true, false],
  ];
  for (const [type, ext, shown, sandboxed] of cases) {
    const path = pathFor(ids.nord, ids.anna, ext);
    await uploaded(anna, path, Buffer.from('<script>alert(document.domain)</script>'), type);
    const signed = await bucket(anna).createSignedUrl(path, 600);
    const res = await fetch(signed.data.signedUrl);
    assert.equal(res.status, 200, type);
    assert.match(res.headers.get('content-disposition'), shown ? /^inline;/ : /^attachment;/, type);
    assert.equal(res.headers.get('x-content-type-options'), 'nosniff', type);
    const csp = res.headers.get('content-security-policy');
    if (sandboxed) assert.match(csp ?? '', /sandbox/, type);
    else assert.equal(csp, null, type);
  }
});
