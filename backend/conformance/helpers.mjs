// Shared setup of the conformance tests: the page's client library against a running stand-in.
import { createRequire } from 'node:module';
import { readFileSync, existsSync } from 'node:fs';
import http from 'node:http';

const require = createRequire(new URL('../../frontend/package.json', import.meta.url));
export const { createClient } = require('@supabase/supabase-js');

export const url = process.env.RIVO_BACKEND_URL;
export const key = process.env.RIVO_BACKEND_KEY;
export const outbox = process.env.RIVO_BACKEND_OUTBOX;
if (!url || !key) throw new Error('RIVO_BACKEND_URL and RIVO_BACKEND_KEY must be set (scripts/backend env)');

export const demoPassword = process.env.RIVO_DEMO_PASSWORD ?? 'rivo-demo-2026';
export const ids = {
  org: '10000000-0000-4000-8000-000000000001',
  foreignOrg: '10000000-0000-4000-8000-000000000002',
  nord: '20000000-0000-4000-8000-000000000001',
  sued: '20000000-0000-4000-8000-000000000002',
  foreignWorkspace: '20000000-0000-4000-8000-000000000003',
  anna: '30000000-0000-4000-8000-000000000001',
  ben: '30000000-0000-4000-8000-000000000002',
  clara: '30000000-0000-4000-8000-000000000003',
  david: '30000000-0000-4000-8000-000000000004',
  emil: '30000000-0000-4000-8000-000000000005',
  frieda: '30000000-0000-4000-8000-000000000006',
  greta: '30000000-0000-4000-8000-000000000007',
  lena: '30000000-0000-4000-8000-000000000008',
};

export function memoryStorage() {
  const map = new Map();
  return {
    map,
    getItem: async (k) => (map.has(k) ? map.get(k) : null),
    setItem: async (k, v) => void map.set(k, v),
    removeItem: async (k) => void map.delete(k),
  };
}

// A client like the page's: sessions kept in a storage, the PKCE flow, no URL session detection.
export function newClient(options = {}) {
  return createClient(url, key, {
    auth: {
      storage: memoryStorage(),
      persistSession: true,
      autoRefreshToken: false,
      detectSessionInUrl: false,
      flowType: 'pkce',
      ...options,
    },
  });
}

// The suite's files sign in side by side from one address, and the gateway bounds one client's
// queue of waiting password checks (429 at once when it is full): a refused sign-in of a test's own
// setup waits a moment and tries again. Tests of the limits themselves send their own requests.
export async function signedIn(email, password = demoPassword) {
  const client = newClient();
  for (let attempt = 0; ; attempt += 1) {
    const { data, error } = await client.auth.signInWithPassword({ email, password });
    if (!error) return { client, session: data.session };
    if (error.code !== 'over_request_rate_limit' || attempt >= 8) throw error;
    await new Promise((resolve) => setTimeout(resolve, 250 * (attempt + 1)));
  }
}

let counter = 0;
export function uniqueEmail(prefix = 'user') {
  counter += 1;
  return `${prefix}-${process.pid}-${Date.now()}-${counter}@test.rivo`;
}

// The mails the stand-in wrote for `to`, oldest first.
export function mailsTo(to) {
  if (!outbox || !existsSync(outbox)) return [];
  return readFileSync(outbox, 'utf8')
    .split('\n')
    .filter(Boolean)
    .map((line) => JSON.parse(line))
    .filter((m) => m.to === to.toLowerCase() || m.to === to);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function send(options, body) {
  return new Promise((resolve, reject) => {
    const req = http.request(options, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks).toString() }));
    });
    req.on('error', reject);
    if (body !== undefined) req.write(body);
    req.end();
  });
}

// A raw request with full control over the headers (Origin included).
export function rawRequest(method, path, headers = {}, body) {
  const target = new URL(path, url);
  return send({ host: target.hostname, port: target.port, path: target.pathname + target.search, method, headers }, body);
}

// A raw request from another loopback address (another client, as the gateway sees it).
export function rawFrom(localAddress, method, path, headers = {}, body, base = url) {
  const target = new URL(path, base);
  return send({ host: target.hostname, port: target.port, path: target.pathname + target.search, method, headers, localAddress }, body);
}

// A raw request whose path goes out exactly as written (no URL normalisation of "..").
export function rawPath(method, path, headers = {}, body) {
  const target = new URL(url);
  return send({ host: target.hostname, port: target.port, path, method, headers }, body);
}

export function authHeaders(token = key) {
  return { apikey: key, Authorization: `Bearer ${token}` };
}

// Polls `check` (which may be async) until it holds or `ms` have passed.
export async function waitFor(check, ms = 5000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await check()) return true;
    await sleep(50);
  }
  return false;
}

// A bare channel-protocol connection to `base`, joined to one topic on `notifications`, keeping every
// message it receives.
export async function rawJoin(base, token, topic, filter) {
  const ws = new WebSocket(`${base.replace('http', 'ws')}/realtime/v1/websocket?apikey=${key}&vsn=1.0.0`);
  const messages = [];
  ws.onmessage = (e) => messages.push(JSON.parse(e.data));
  await new Promise((resolve, reject) => {
    ws.onopen = resolve;
    ws.onerror = () => reject(new Error('websocket refused'));
  });
  const postgres_changes = [{ event: '*', schema: 'public', table: 'notifications', filter }];
  ws.send(JSON.stringify({ topic, event: 'phx_join', payload: { config: { postgres_changes }, access_token: token }, ref: '1', join_ref: '1' }));
  if (!(await waitFor(() => messages.some((m) => m.event === 'phx_reply' && m.ref === '1')))) {
    ws.close();
    throw new Error('no join reply');
  }
  const reply = messages.find((m) => m.event === 'phx_reply');
  if (reply.payload.status !== 'ok') {
    ws.close();
    throw new Error(`join refused: ${JSON.stringify(reply.payload)}`);
  }
  // As the client library does, or the gateway closes the socket as dead.
  const heartbeat = setInterval(() => {
    if (ws.readyState === WebSocket.OPEN) ws.send(JSON.stringify({ topic: 'phoenix', event: 'heartbeat', payload: {}, ref: null }));
  }, 25000);
  heartbeat.unref();
  ws.addEventListener('close', () => clearInterval(heartbeat));
  let pings = 0;
  return {
    ws,
    messages,
    changes: () => messages.filter((m) => m.event === 'postgres_changes'),
    // A heartbeat round trip: whatever the gateway queued for this connection before it read the
    // heartbeat has arrived once the reply is here.
    async ping() {
      pings += 1;
      const ref = `ping-${pings}`;
      ws.send(JSON.stringify({ topic: 'phoenix', event: 'heartbeat', payload: {}, ref }));
      if (!(await waitFor(() => messages.some((m) => m.ref === ref)))) throw new Error('no heartbeat reply');
    },
  };
}

// Whether a change of the notification `id` has reached the raw subscriber.
export const heard = (subscriber, id) =>
  subscriber.changes().some((m) => m.payload.data.record?.id === id || m.payload.data.old_record?.id === id);
