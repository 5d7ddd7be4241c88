// Shared setup of the analysis-service tests: requests as the page sends them (only the bearer token
// and a JSON body, from an allowed origin) and uploads into the caller's folder.
import assert from 'node:assert/strict';
import { key, url } from './helpers.mjs';

export const CAPTURE_PATH = '/api/public/capture-process';
export const ORIGIN = 'http://127.0.0.1:5173';
export const BUCKET = 'capture-uploads';

export async function tokenOf(client) {
  const { data } = await client.auth.getSession();
  return data.session.access_token;
}

// One POST to the service of `base`; the body is sent as JSON unless it is a string.
export async function capture(token, body, { base = url, origin = ORIGIN, headers = {} } = {}) {
  const res = await fetch(`${base}${CAPTURE_PATH}`, {
    method: 'POST',
    headers: {
      ...(token === undefined ? {} : { Authorization: `Bearer ${token}` }),
      'Content-Type': 'application/json',
      ...(origin ? { Origin: origin } : {}),
      ...headers,
    },
    body: typeof body === 'string' ? body : JSON.stringify(body),
  });
  const text = await res.text();
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    json = undefined;
  }
  return { status: res.status, headers: res.headers, text, json };
}

// What the gateway answers elsewhere (a table read) for the same Authorization header.
export async function restRefusal(authorization, { base = url } = {}) {
  const res = await fetch(`${base}/rest/v1/leads?select=id&limit=1`, {
    headers: { apikey: key, ...(authorization === undefined ? {} : { Authorization: authorization }) },
  });
  return { status: res.status, json: await res.json() };
}

export function analysis(workspaceId, text, files = [], extra = {}) {
  return { workspace_id: workspaceId, text, files, context: null, now: '2026-03-02T09:00:00.000Z', timezone: 'Europe/Berlin', ...extra };
}

let counter = 0;
// A fresh object path in the page's shape: <workspace>/<user>/<base36 ms>-<8 base36>.<ext>
export function pathFor(workspace, user, ext = 'pdf') {
  counter += 1;
  const random = (counter.toString(36) + Math.random().toString(36).slice(2)).padEnd(8, '0').slice(0, 8);
  return `${workspace}/${user}/${Date.now().toString(36)}-${random}.${ext}`;
}

export async function upload(client, path, bytes, contentType) {
  const { error } = await client.storage.from(BUCKET).upload(path, bytes, { contentType, upsert: false });
  assert.equal(error, null, JSON.stringify(error));
  return path;
}

export function fileRef(path, name, mimeType, kind = 'document') {
  return { path, name, mimeType, kind };
}

// A refusal: its status, its code and the CORS header for the page's origin.
export function assertRefused(reply, status, code, what = '') {
  assert.equal(reply.status, status, `${what}: ${reply.text}`);
  assert.equal(reply.json?.error, code, `${what}: ${reply.text}`);
  assert.equal(reply.headers.get('access-control-allow-origin'), ORIGIN, `${what}: CORS on the refusal`);
}
