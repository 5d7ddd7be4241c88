// The gateway's own refusals (a head or body past the limit, a body it cannot read) carry the CORS headers
// of every answer, so that the page reads them instead of seeing a failed request; a body past the
// limit answers with the code the page translates.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import net from 'node:net';
import { url, key, rawRequest } from './helpers.mjs';

const origin = 'http://127.0.0.1:5173';
const headers = { apikey: key, Authorization: `Bearer ${key}`, 'content-type': 'application/json', origin };
const tooLarge = JSON.stringify({ _token: 'x'.repeat(2 * 1024 * 1024) });

function assertReadable(answer, status) {
  assert.equal(answer.status, status, answer.body.slice(0, 200));
  assert.equal(answer.headers['access-control-allow-origin'], origin);
  assert.match(answer.headers.vary ?? '', /Origin/);
}

function assertTooLarge(answer) {
  assertReadable(answer, 413);
  const body = JSON.parse(answer.body);
  assert.equal(body.code, 'request_too_large');
  assert.match(body.message, /^request_too_large: /);
}

test('a body longer than the limit, told by its length, is refused readably with its code', async () => {
  assertTooLarge(await rawRequest('POST', '/rest/v1/rpc/accept_invitation', headers, tooLarge));
});

test('a chunked body that grows past the limit is refused readably with its code', async () => {
  const target = new URL('/rest/v1/rpc/accept_invitation', url);
  const answer = await new Promise((resolve, reject) => {
    const req = http.request({ host: target.hostname, port: target.port, path: target.pathname, method: 'POST',
      headers: { ...headers, 'transfer-encoding': 'chunked' } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks).toString() }));
    });
    // The gateway may close while the rest is still being written; the answer came before.
    req.on('error', (error) => (error.code === 'EPIPE' || error.code === 'ECONNRESET' ? undefined : reject(error)));
    for (let i = 0; i < 32; i++) req.write('x'.repeat(64 * 1024));
    req.end();
  });
  assertTooLarge(answer);
});

test('a body the gateway cannot read is refused readably', async () => {
  const target = new URL(url);
  const received = await new Promise((resolve, reject) => {
    const socket = net.connect(Number(target.port), target.hostname);
    let text = '';
    socket.on('data', (d) => (text += d));
    socket.on('end', () => resolve(text));
    socket.on('close', () => resolve(text));
    socket.on('error', reject);
    socket.write(`POST /rest/v1/rpc/accept_invitation HTTP/1.1\r\nHost: ${target.host}\r\napikey: ${key}\r\n` +
      `Authorization: Bearer ${key}\r\nContent-Type: application/json\r\nOrigin: ${origin}\r\n` +
      'Transfer-Encoding: chunked\r\n\r\nzz\r\n');
  });
  assert.match(received, /^HTTP\/1\.1 400 /);
  assert.match(received, new RegExp(`\\r\\nAccess-Control-Allow-Origin: ${origin.replace(/[.]/g, '\\.')}\\r\\n`, 'i'));
});

test('a head too large to read (a search of a long pasted text) is refused readably with its code', async () => {
  const search = encodeURIComponent(`%${'ä'.repeat(20_000)}%`);
  const answer = await rawRequest('GET', `/rest/v1/companies?select=id&name=ilike.${search}`, headers);
  assertTooLarge(answer);
});

test('an origin the gateway does not serve gets no CORS headers on a refusal', async () => {
  const answer = await rawRequest('POST', '/rest/v1/rpc/accept_invitation', { ...headers, origin: 'http://fremd.example' }, tooLarge);
  assert.equal(answer.status, 413);
  assert.equal(answer.headers['access-control-allow-origin'], undefined);
});
