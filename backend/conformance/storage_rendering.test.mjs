// What Chromium makes of stored files on their signed addresses: whatever type an upload claims or
// an older row holds, nothing in the file runs as script on the gateway's origin.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import http from 'node:http';
import { signedIn, ids, authHeaders, rawPath } from './helpers.mjs';
import { adminSql } from './admin.mjs';

const require = createRequire(new URL('../../frontend/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const BUCKET = 'capture-uploads';

// Runs as HTML, as XHTML in any XML document, and as SVG; every way reports through the binding.
const PAYLOAD = `<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>Angebot</title></head><body>
<script>reportScript('script')</script>
<img src="data:," onerror="reportScript('img')"/>
<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" onload="reportScript('svg')"><script>reportScript('svg-script')</script></svg>
</body></html>
`;
const SVG_PAYLOAD = `<svg xmlns="http://www.w3.org/2000/svg" onload="reportScript('svg-root')"><script>reportScript('svg-root-script')</script></svg>`;

// Types an upload may claim: the stored (and served) form, or null where the upload is refused.
const UPLOADS = [
  ['application/pdf', 'application/pdf'],
  ['Application/PDF; Name="Angebot.pdf"', 'application/pdf;name=Angebot.pdf'],
  ['application/pdf;x=1,text/html', null],
  ['application/pdf, text/html', null],
  ['application/pdf text/html', null],
  ['text/plain,text/html', null],
  ['text/html;text/plain', null],
  ['image/png;x="a,text/html"', null],
  ['image/png; charset=text/html', null],
  ['pdf', null],
  ['text/plain; charset=utf-8', 'text/plain;charset=utf-8'],
  ['text/plain ;\tcharset="utf-8"', 'text/plain;charset=utf-8'],
  ['text/plain;x="text/html"', 'text/plain;x="text/html"'],
  ['TEXT/HTML', 'text/html'],
  ['text/html; charset=utf-8', 'text/html;charset=utf-8'],
  ['image/svg+xml', 'image/svg+xml'],
  ['image/png;x="<svg onload=reportScript(1)>"', 'image/png;x="<svg onload=reportScript(1)>"'],
  ['application/xhtml+xml', 'application/xhtml+xml'],
  ['application/xml', 'application/xml'],
  ['text/xml', 'text/xml'],
  ['application/pdfx', 'application/pdfx'],
  ['multipart/x-mixed-replace;boundary=b', 'multipart/x-mixed-replace;boundary=b'],
  ['audio/webm;codecs=opus', 'audio/webm;codecs=opus'],
  ['audio/mp4', 'audio/mp4'],
  ['video/webm', 'video/webm'],
  ['image/jpeg', 'image/jpeg'],
  ['application/octet-stream', 'application/octet-stream'],
];

// Types that rows stored before the upload check may hold, and how they are served now.
const STORED = [
  ['application/pdf;x=1,text/html', 'application/octet-stream'],
  ['application/pdf,text/html', 'application/octet-stream'],
  ['application/pdf text/html', 'application/octet-stream'],
  ['text/plain, text/html', 'application/octet-stream'],
  ['image/png,image/svg+xml', 'application/octet-stream'],
  ['text/plain\ttext/html', 'application/octet-stream'],
  ['', 'application/octet-stream'],
  ['Text/HTML ; Charset=UTF-8', 'text/html;charset=UTF-8'],
  [' image/svg+xml ', 'image/svg+xml'],
  ['application/pdfx', 'application/pdfx'],
  ['application/pdf+xml', 'application/pdf+xml'],
  ['text/plain;', 'text/plain'],
];

const INLINE = new Set(['application/pdf', 'text/plain', 'audio/webm', 'audio/mp4', 'video/webm', 'image/jpeg', 'image/png']);
const essence = (type) => type.split(';')[0];

let anna;
let browser;
let context;
let page;
const reports = [];
before(async () => {
  ({ client: anna } = await signedIn('anna@demo.rivo'));
  browser = await chromium.launch({
    executablePath: process.env.RIVO_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  context = await browser.newContext({ acceptDownloads: false });
  await context.exposeBinding('reportScript', ({ frame }, what) => reports.push({ url: frame.url(), what: String(what) }));
  page = await context.newPage();
});
after(async () => {
  await context?.close();
  await browser?.close();
});

let counter = 0;
function pathFor() {
  counter += 1;
  return `${ids.nord}/${ids.anna}/${Date.now().toString(36)}-r${counter}.bin`;
}

async function annaHeaders(contentType) {
  const { data } = await anna.auth.getSession();
  return { ...authHeaders(data.session.access_token), 'content-type': contentType };
}

async function upload(type, body) {
  const path = pathFor();
  const res = await rawPath('POST', `/storage/v1/object/${BUCKET}/${path}`, await annaHeaders(type), body);
  return { path, res };
}

async function signedAddress(path) {
  const { data, error } = await anna.storage.from(BUCKET).createSignedUrl(path, 600);
  assert.equal(error, null, JSON.stringify(error));
  return data.signedUrl;
}

// Opens `address` in Chromium and answers what ran there (a download opens nothing).
async function scriptsRunAt(address) {
  await page.goto('about:blank');
  const before = reports.length;
  await page.goto(address, { waitUntil: 'load', timeout: 15000 }).catch((e) => {
    if (!/Download is starting|net::ERR_ABORTED/.test(e.message)) throw e;
  });
  await page.waitForTimeout(100);
  return reports.slice(before).map((r) => r.what);
}

function checkHeaders(res, servedType, label) {
  assert.equal(res.headers.get('content-type'), servedType, label);
  assert.equal(res.headers.get('x-content-type-options'), 'nosniff', label);
  const shown = INLINE.has(essence(servedType));
  assert.match(res.headers.get('content-disposition'), shown ? /^inline;/ : /^attachment;/, label);
  const csp = res.headers.get('content-security-policy');
  if (essence(servedType) === 'application/pdf') assert.equal(csp, null, label);
  else assert.equal(csp, "default-src 'none'; sandbox", label);
}

test('the payloads run script in Chromium when a server lets them', async () => {
  const server = http.createServer((req, res) => {
    const [, type, which] = req.url.match(/^\/(.+)\/(page|svg)$/) ?? [];
    res.writeHead(200, { 'content-type': decodeURIComponent(type ?? 'text/plain') });
    res.end(which === 'svg' ? SVG_PAYLOAD : PAYLOAD);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    const base = `http://127.0.0.1:${server.address().port}`;
    for (const type of ['text/html', 'application/xhtml+xml', 'image/svg+xml', 'text/xml']) {
      for (const which of ['page', 'svg']) {
        const ran = await scriptsRunAt(`${base}/${encodeURIComponent(type)}/${which}`);
        assert.ok(ran.length > 0, `${type} ${which}: the payload should run where nothing stops it`);
      }
    }
  } finally {
    server.close();
  }
});

test('an upload of a type that is no single media type is refused and stores nothing', async () => {
  for (const [type, stored] of UPLOADS.filter(([, s]) => s === null)) {
    const { path, res } = await upload(type, PAYLOAD);
    assert.equal(res.status, 400, type);
    const body = JSON.parse(res.body);
    assert.equal(body.error, 'InvalidMimeType', type);
    assert.match(body.message, /^Invalid content type of the upload: /, type);
    const { error } = await anna.storage.from(BUCKET).createSignedUrl(path, 60);
    assert.equal(error?.status, 404, `${type}: nothing was stored (${stored})`);
  }
  // The same through the client's form upload of a Blob.
  const { error } = await anna.storage.from(BUCKET).upload(pathFor(), new Blob([PAYLOAD], { type: 'application/pdf;x=1,text/html' }));
  assert.equal(error?.status, 400);
  assert.match(error.message, /comma/);
});

test('no uploaded type runs script on its signed address, and each is served in its one written form', async () => {
  for (const [type, stored] of UPLOADS.filter(([, s]) => s !== null)) {
    for (const body of [PAYLOAD, SVG_PAYLOAD]) {
      const { path, res } = await upload(type, body);
      assert.equal(res.status, 200, `${type}: ${res.body}`);
      const address = await signedAddress(path);
      assert.deepEqual(await scriptsRunAt(address), [], `${type} ran script`);
      const served = await fetch(address);
      checkHeaders(served, stored, type);
      assert.equal(await served.text(), body, type);
    }
  }
  // A voice note as the capture dialog sends it: a Blob in a form upload.
  const voice = pathFor();
  const { error } = await anna.storage.from(BUCKET).upload(voice, new Blob([Buffer.from([0x1a, 0x45, 0xdf, 0xa3])], { type: 'audio/webm;codecs=opus' }));
  assert.equal(error, null, JSON.stringify(error));
  checkHeaders(await fetch(await signedAddress(voice)), 'audio/webm;codecs=opus', 'voice note');
});

test('rows stored with any type before the check are served safely by what their type parses to', async () => {
  for (const [type, servedType] of STORED) {
    for (const body of [PAYLOAD, SVG_PAYLOAD]) {
      const { path, res } = await upload('application/octet-stream', body);
      assert.equal(res.status, 200, res.body);
      const literal = `$t$${type}$t$`;
      adminSql(`UPDATE storage.objects SET mime_type = ${literal} WHERE bucket_id = '${BUCKET}' AND name = '${path}';`);
      const address = await signedAddress(path);
      assert.deepEqual(await scriptsRunAt(address), [], `${JSON.stringify(type)} ran script`);
      checkHeaders(await fetch(address), servedType, JSON.stringify(type));
    }
  }
});
