// The account and storage paths that name no operation, or another method of one: each is
// answered by its service's own refusal, as the route table reaches it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rawRequest, authHeaders, signedIn, key } from './helpers.mjs';

const json = { 'content-type': 'application/json' };

test('account paths: wrong methods and unknown operations are the service\'s 404, bodies are read first', async () => {
  const cases = [
    // [method, path, headers, body, status, error_code]
    ['GET', '/auth/v1/token?grant_type=password', authHeaders(), undefined, 404, 'not_found'],
    ['POST', '/auth/v1/token?grant_type=nope', { ...authHeaders(), ...json }, '{}', 400, 'unsupported_grant_type'],
    ['GET', '/auth/v1/signup', authHeaders(), undefined, 404, 'not_found'],
    ['DELETE', '/auth/v1/user', authHeaders(), undefined, 404, 'not_found'],
    ['GET', '/auth/v1/user/', authHeaders(), undefined, 404, 'not_found'],
    ['POST', '/auth/v1/settings', { ...authHeaders(), ...json }, '{}', 404, 'not_found'],
    ['POST', '/auth/v1/nothing', { ...authHeaders(), ...json }, '{}', 404, 'not_found'],
    ['POST', '/auth/v1/nothing', { ...authHeaders(), ...json }, '{', 400, 'bad_json'],
    ['POST', '/auth/v1/logout', { ...authHeaders(), ...json }, '[]', 400, 'bad_json'],
    // The mail link's path needs no key, whatever the method.
    ['POST', '/auth/v1/verify', json, '{}', 404, 'not_found'],
    ['PUT', '/auth/v1/verify', json, '{', 400, 'bad_json'],
  ];
  for (const [method, path, headers, body, status, code] of cases) {
    const res = await rawRequest(method, path, headers, body);
    assert.equal(res.status, status, `${method} ${path}: ${res.body}`);
    assert.equal(JSON.parse(res.body).error_code, code, `${method} ${path}`);
  }
  const settings = await rawRequest('GET', '/auth/v1/settings', { apikey: key });
  assert.equal(settings.status, 200);
  assert.equal(JSON.parse(settings.body).external.email, true);
});

test('storage paths: other methods on objects are 405, other paths 404, anon is refused first', async () => {
  const { session } = await signedIn('anna@demo.rivo');
  const user = authHeaders(session.access_token);
  const cases = [
    // [method, path, headers, status, message]
    ['GET', '/storage/v1/object/capture-uploads/a.txt', user, 405, /^Storage offers upload/],
    ['PUT', '/storage/v1/object/capture-uploads/a.txt', user, 405, /^Storage offers upload/],
    ['DELETE', '/storage/v1/object/capture-uploads/a/b', user, 405, /^Storage offers upload/],
    ['GET', '/storage/v1/object', user, 404, /^No such storage route$/],
    ['GET', '/storage/v1/bucket', user, 404, /^No such storage route$/],
    ['GET', '/storage/v1/object/capture-uploads/a.txt', authHeaders(), 401, /^Object storage needs a signed-in user$/],
    ['DELETE', '/storage/v1/object/capture-uploads', authHeaders(), 401, /^Object storage needs a signed-in user$/],
  ];
  for (const [method, path, headers, status, message] of cases) {
    const res = await rawRequest(method, path, headers);
    assert.equal(res.status, status, `${method} ${path}: ${res.body}`);
    assert.match(JSON.parse(res.body).message, message, `${method} ${path}`);
  }
});
