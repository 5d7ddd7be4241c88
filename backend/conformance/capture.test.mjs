// The AI analysis service stand-in: the page's requests with only the user's token, every check in
// its order with its code, CORS on every reply and the preflight, and the rules' deterministic reply.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, ids, key, url, rawRequest } from './helpers.mjs';
import {
  CAPTURE_PATH, ORIGIN, analysis, assertRefused, capture, fileRef, pathFor, restRefusal, tokenOf, upload,
} from './capture_support.mjs';

let anna, ben, clara, frieda;
before(async () => {
  [anna, ben, clara, frieda] = (await Promise.all(
    ['anna@demo.rivo', 'ben@demo.rivo', 'clara@demo.rivo', 'frieda@fremd.rivo'].map((e) => signedIn(e)),
  )).map((s) => s.client);
});

test('the ping answers {ok: true} to a signed-in user, with CORS for the page', async () => {
  const reply = await capture(await tokenOf(anna), { ping: true });
  assert.equal(reply.status, 200, reply.text);
  assert.deepEqual(reply.json, { ok: true });
  assert.equal(reply.headers.get('access-control-allow-origin'), ORIGIN);
  assert.match(reply.headers.get('content-type'), /^application\/json/);
});

test('the preflight allows the page origin with its two headers; other origins are refused', async () => {
  const preflight = (origin) =>
    rawRequest('OPTIONS', CAPTURE_PATH, {
      Origin: origin,
      'Access-Control-Request-Method': 'POST',
      'Access-Control-Request-Headers': 'authorization,content-type',
    });
  for (const origin of [ORIGIN, 'rivo://localhost']) {
    const ok = await preflight(origin);
    assert.equal(ok.status, 204, origin);
    assert.equal(ok.headers['access-control-allow-origin'], origin);
    assert.match(ok.headers['access-control-allow-methods'], /POST/);
    assert.match(ok.headers['access-control-allow-headers'], /authorization/);
    assert.match(ok.headers['access-control-allow-headers'], /content-type/);
  }
  const foreign = await preflight('https://evil.example');
  assert.equal(foreign.status, 403);
  assert.equal(foreign.headers['access-control-allow-origin'], undefined);
});

test('only a signed-in user token is taken: no token, the project key or a forged one are UNAUTHORIZED', async () => {
  const token = await tokenOf(anna);
  const forged = token.slice(0, -2) + (token.endsWith('xx') ? 'yy' : 'xx');
  for (const [what, bearer] of [['no token', undefined], ['the project key', key], ['a forged token', forged], ['garbage', 'a.b.c']]) {
    assertRefused(await capture(bearer, { ping: true }), 401, 'UNAUTHORIZED', what);
  }
  // The project key alone opens nothing here either.
  assertRefused(await capture(undefined, { ping: true }, { headers: { apikey: key } }), 401, 'UNAUTHORIZED', 'apikey only');
});

test('a token the gateway refuses is refused here with its words, on a ping and an analysis, and the service goes on', async () => {
  const token = await tokenOf(anna);
  const forged = token.slice(0, -2) + (token.endsWith('xx') ? 'yy' : 'xx');
  const [header, payload] = token.split('.');
  const cases = [
    ['a forged token', `Bearer ${forged}`],
    ['garbage', 'Bearer a.b.c'],
    ['a token without signature', `Bearer ${header}.${payload}.`],
    ['another scheme', `Basic ${token}`],
  ];
  for (const [what, authorization] of cases) {
    const elsewhere = await restRefusal(authorization);
    assert.equal(elsewhere.status, 401, what);
    for (const body of [{ ping: true }, analysis(ids.nord, 'Hansa anrufen')]) {
      const reply = await capture(undefined, body, { headers: { Authorization: authorization } });
      assertRefused(reply, 401, 'UNAUTHORIZED', what);
      assert.equal(reply.json.message, elsewhere.json.message, what);
    }
  }
  assert.equal((await capture(token, { ping: true })).status, 200);
});

test('a signed-out session is refused at once, though its token has not expired', async () => {
  const { client } = await signedIn('ben@demo.rivo');
  const token = await tokenOf(client);
  assert.equal((await capture(token, { ping: true })).status, 200);
  assert.equal((await client.auth.signOut({ scope: 'local' })).error, null);
  assertRefused(await capture(token, { ping: true }), 401, 'UNAUTHORIZED', 'after sign-out');
});

test('misshapen requests are BAD_REQUEST, before anything else is looked at', async () => {
  const token = await tokenOf(anna);
  const cases = [
    ['not JSON', 'workspace_id='],
    ['a list', []],
    ['no workspace', { text: 'x', files: [] }],
    ['a workspace that is no id', analysis('nord', 'x')],
    ['text of another type', analysis(ids.nord, 42)],
    ['files missing', { workspace_id: ids.nord, text: 'x' }],
    ['a file without path', analysis(ids.nord, 'x', [{ name: 'a', mimeType: 'x/y', kind: 'document' }])],
    ['a file of an unknown kind', analysis(ids.nord, 'x', [fileRef('a/b/c', 'c', 'x/y', 'video')])],
    ['a context that is text', analysis(ids.nord, 'x', [], { context: 'Termin' })],
    ['nesting too deep', '['.repeat(200) + ']'.repeat(200)],
  ];
  for (const [what, body] of cases) assertRefused(await capture(token, body), 400, 'BAD_REQUEST', what);
  const get = await fetch(`${url}${CAPTURE_PATH}`, { headers: { Authorization: `Bearer ${token}`, Origin: ORIGIN } });
  assert.equal(get.status, 400);
  assert.equal((await get.json()).error, 'BAD_REQUEST');
});

test('only active members of the workspace are served: others get FORBIDDEN', async () => {
  const cases = [
    ['a workspace of another organization', anna, ids.foreignWorkspace],
    ['an organization member without that workspace', clara, ids.nord],
    ['a user of another organization', frieda, ids.nord],
    ['a workspace that does not exist', anna, '20000000-0000-4000-8000-0000000000ff'],
  ];
  for (const [what, client, workspace] of cases) {
    assertRefused(await capture(await tokenOf(client), analysis(workspace, 'Hansa anrufen')), 403, 'FORBIDDEN', what);
  }
});

test('a capture without text and files is EMPTY_INPUT; blanks count as nothing', async () => {
  const token = await tokenOf(anna);
  for (const text of ['', '   ', '\n\t ']) {
    assertRefused(await capture(token, analysis(ids.nord, text)), 400, 'EMPTY_INPUT', JSON.stringify(text));
  }
});

test('file paths outside the caller\'s own folder of the workspace are FORBIDDEN, whether they exist or not', async () => {
  const annaToken = await tokenOf(anna);
  // Ben's real upload in his own folder: anna may not name it, though she may read Nord's documents.
  const bens = await upload(ben, pathFor(ids.nord, ids.ben), Buffer.from('%PDF-1.4 Ben'), 'application/pdf');
  const own = await upload(anna, pathFor(ids.nord, ids.anna), Buffer.from('%PDF-1.4 Anna'), 'application/pdf');
  const cases = [
    ['a team mate\'s upload', bens],
    ['her own folder of another workspace', pathFor(ids.sued, ids.anna)],
    ['a folder of another organization', pathFor(ids.foreignWorkspace, ids.anna)],
    ['a path that climbs out of her folder', `${ids.nord}/${ids.anna}/../${ids.ben}/x.pdf`],
    ['a path without file name', `${ids.nord}/${ids.anna}`],
  ];
  for (const [what, path] of cases) {
    // Her own real upload first, so the refusal is about the other path alone.
    const body = analysis(ids.nord, 'Hansa', [fileRef(own, 'a.pdf', 'application/pdf'), fileRef(path, 'x.pdf', 'application/pdf')]);
    assertRefused(await capture(annaToken, body), 403, 'FORBIDDEN', what);
  }
});

test('a file that was not uploaded to "capture-uploads" is FILE_NOT_FOUND', async () => {
  const token = await tokenOf(anna);
  const missing = pathFor(ids.nord, ids.anna);
  assertRefused(await capture(token, analysis(ids.nord, '', [fileRef(missing, 'weg.pdf', 'application/pdf')])), 404, 'FILE_NOT_FOUND');
  // Removed after upload: gone as well.
  const removed = await upload(anna, pathFor(ids.nord, ids.anna), Buffer.from('x'), 'application/pdf');
  await anna.storage.from('capture-uploads').remove([removed]);
  assertRefused(await capture(token, analysis(ids.nord, '', [fileRef(removed, 'x.pdf', 'application/pdf')])), 404, 'FILE_NOT_FOUND', 'removed');
});

test('files of more than 40 MiB together are FILES_TOO_LARGE; 40 MiB pass', async () => {
  const token = await tokenOf(anna);
  const mib = 1024 * 1024;
  const first = await upload(anna, pathFor(ids.nord, ids.anna), Buffer.alloc(20 * mib, 1), 'application/pdf');
  const second = await upload(anna, pathFor(ids.nord, ids.anna), Buffer.alloc(20 * mib, 2), 'application/pdf');
  const third = await upload(anna, pathFor(ids.nord, ids.anna), Buffer.alloc(1, 3), 'application/pdf');
  const files = [fileRef(first, 'a.pdf', 'application/pdf'), fileRef(second, 'b.pdf', 'application/pdf')];
  assert.equal((await capture(token, analysis(ids.nord, '', files))).status, 200);
  assertRefused(await capture(token, analysis(ids.nord, '', [...files, fileRef(third, 'c.pdf', 'application/pdf')])), 413, 'FILES_TOO_LARGE');
});

test('a fixed capture gets the same reply every time: sentences by keywords, documents with summaries, voice notes in the transcript', async () => {
  const token = await tokenOf(anna);
  const pdf = await upload(anna, pathFor(ids.nord, ids.anna), Buffer.alloc(348160, 7), 'application/pdf');
  const txt = await upload(anna, pathFor(ids.nord, ids.anna, 'txt'), Buffer.from('Preisliste 2026\nZeile zwei'), 'text/plain');
  const voice = await upload(anna, pathFor(ids.nord, ids.anna, 'webm'), Buffer.alloc(2048, 1), 'audio/webm');
  const text =
    'Termin mit Hansa Sportpark morgen um 14 Uhr in Kiel, 45 Minuten. Danach Angebot an Hansa schicken; ' +
    'Neuer Kontakt: lea@nordlicht.de, 040 123456 7. Idee: Newsletter für Vereine. Wetter war gut';
  const body = analysis(ids.nord, text, [
    fileRef(pdf, 'Angebot.pdf', 'application/pdf'),
    fileRef(voice, 'Sprachnotiz 14:05.webm', 'audio/webm', 'audio'),
    fileRef(txt, 'Preise.txt', 'text/plain'),
  ]);
  const expected = {
    entries: [
      { type: 'event', title: 'Termin mit Hansa Sportpark in Kiel', rawText: 'Termin mit Hansa Sportpark morgen um 14 Uhr in Kiel, 45 Minuten',
        dateHint: 'morgen 14 uhr', contactNameHint: 'Hansa Sportpark', location: 'Kiel', durationMinutes: 45 },
      { type: 'task', title: 'Angebot an Hansa schicken', rawText: 'Angebot an Hansa schicken' },
      { type: 'lead', title: 'Neuer Lead: lea@nordlicht.de', rawText: 'Neuer Kontakt: lea@nordlicht.de, 040 123456 7',
        description: 'Neuer Kontakt: lea@nordlicht.de, 040 123456 7', contactEmail: 'lea@nordlicht.de', contactPhone: '040 123456 7' },
      { type: 'idea', title: 'Idee: Newsletter für Vereine', rawText: 'Idee: Newsletter für Vereine', contactNameHint: 'Vereine' },
      { type: 'unclear', title: 'Wetter war gut', rawText: 'Wetter war gut' },
      { type: 'document', title: 'Angebot.pdf', rawText: 'Angebot.pdf', attachmentPath: pdf,
        documentSummary: 'PDF-Dokument „Angebot.pdf“ (340 KB)' },
      { type: 'document', title: 'Preise.txt', rawText: 'Preise.txt', attachmentPath: txt,
        documentSummary: 'Textdokument „Preise.txt“ (26 B): Preisliste 2026' },
    ],
    summary: '7 Einträge erkannt',
    transcript: 'Sprachnotiz „Sprachnotiz 14:05.webm“: keine Spracherkennung im lokalen Analysedienst.',
  };
  const first = await capture(token, body);
  assert.equal(first.status, 200, first.text);
  assert.deepEqual(first.json, expected);
  const again = await capture(token, body);
  assert.equal(again.text, first.text);
});

test('the script route exists only on instances started with it', async () => {
  const res = await fetch(`${url}/admin/v1/capture-script`, {
    method: 'POST',
    headers: { apikey: key, 'content-type': 'application/json' },
    body: JSON.stringify({ rules: [{ on: 'ping', status: 503, json: {} }] }),
  });
  assert.equal(res.status, 404);
  assert.equal((await capture(await tokenOf(anna), { ping: true })).status, 200);
});
