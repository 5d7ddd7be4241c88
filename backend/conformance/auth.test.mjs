// Accounts: sign-in, refresh, sign-up, recovery, password change, sign-out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { newClient, signedIn, uniqueEmail, mailsTo, rawRequest, rawFrom, authHeaders, ids, demoPassword, createClient, memoryStorage, key, waitFor } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { randomUUID } from 'node:crypto';

async function newAccount(password = 'anfang-123') {
  const email = uniqueEmail();
  const client = newClient();
  const { data, error } = await client.auth.signUp({ email, password, options: { data: { full_name: 'Neu Nutzer' } } });
  assert.equal(error, null);
  assert.ok(data.session, 'sign-up without confirmation signs in');
  return { client, email, password, session: data.session };
}

test('password sign-in gives a session; wrong credentials get the exact texts', async () => {
  const { session } = await signedIn('anna@demo.rivo');
  assert.equal(session.user.id, ids.anna);
  assert.equal(session.user.email, 'anna@demo.rivo');
  assert.equal(session.token_type, 'bearer');
  const client = newClient();
  const wrong = await client.auth.signInWithPassword({ email: 'anna@demo.rivo', password: 'falsch' });
  assert.equal(wrong.error.message, 'Invalid login credentials');
  const unknown = await client.auth.signInWithPassword({ email: 'nobody@demo.rivo', password: 'x' });
  assert.equal(unknown.error.message, 'Invalid login credentials');
  const upper = await client.auth.signInWithPassword({ email: 'ANNA@demo.rivo', password: demoPassword });
  assert.equal(upper.error, null);
});


test('tokens expire after their lifetime and the client refreshes them; refresh tokens rotate', async (t) => {
  // A lifetime within the client's refresh margin, so that it refreshes before each request.
  const gateway = await privateGateway(t, { test_clock: true, jwt_lifetime_seconds: 60 });
  const client = createClient(gateway.base, key, {
    auth: { storage: memoryStorage(), persistSession: true, autoRefreshToken: false, detectSessionInUrl: false, flowType: 'pkce' },
  });
  const { data: { session } } = await client.auth.signInWithPassword({ email: 'ben@demo.rivo', password: demoPassword });
  const rawRequest = (method, path, headers, body) => rawFrom('127.0.0.1', method, path, headers, body, gateway.base);
  assert.equal((await rawRequest('GET', '/rest/v1/roles?select=key', authHeaders(session.access_token))).status, 200);
  await gateway.moveClock(session.expires_in + 1);
  const stale = await rawRequest('GET', '/rest/v1/roles?select=key', authHeaders(session.access_token));
  assert.equal(stale.status, 401);
  assert.equal(JSON.parse(stale.body).code, 'PGRST303');
  const fresh = await client.from('roles').select('key');  // the client refreshes the expired session first
  assert.equal(fresh.error, null);
  const { data: now } = await client.auth.getSession();
  assert.notEqual(now.session.refresh_token, session.refresh_token);
  assert.notEqual(now.session.access_token, session.access_token);
  const refreshWith = (token) => rawRequest('POST', '/auth/v1/token?grant_type=refresh_token', { ...authHeaders(), 'content-type': 'application/json' },
    JSON.stringify({ refresh_token: token }));
  // Presented again within seconds (a refresh whose answer came late), the rotated token gives the
  // session's current refresh token, unrotated, with a new access token: the session goes on.
  const late = await refreshWith(session.refresh_token);
  assert.equal(late.status, 200);
  const lateSession = JSON.parse(late.body);
  assert.equal(lateSession.refresh_token, now.session.refresh_token);
  assert.equal(lateSession.user.id, session.user.id);
  assert.equal((await rawRequest('GET', '/rest/v1/roles?select=key', authHeaders(lateSession.access_token))).status, 200);
  assert.equal((await rawRequest('GET', '/rest/v1/roles?select=key', authHeaders(now.session.access_token))).status, 200);
  // Presented once the reuse window has passed, it ends the session, also for its newest tokens.
  await gateway.moveClock(11);
  const reuse = await refreshWith(session.refresh_token);
  assert.equal(reuse.status, 400);
  assert.equal(JSON.parse(reuse.body).error_code, 'refresh_token_already_used');
  const revoked = await rawRequest('GET', '/rest/v1/roles?select=key', authHeaders(now.session.access_token));
  assert.equal(revoked.status, 401);
  const next = await refreshWith(now.session.refresh_token);
  assert.equal(next.status, 400);
});

test('a rotated refresh token presented again within seconds follows the rotations since to the current token', async (t) => {
  const gateway = await privateGateway(t, { test_clock: true });
  const refreshWith = async (token) => {
    const answer = await rawFrom('127.0.0.1', 'POST', '/auth/v1/token?grant_type=refresh_token', { ...authHeaders(), 'content-type': 'application/json' },
      JSON.stringify({ refresh_token: token }), gateway.base);
    return { status: answer.status, body: JSON.parse(answer.body) };
  };
  const signIn = await rawFrom('127.0.0.1', 'POST', '/auth/v1/token?grant_type=password', { ...authHeaders(), 'content-type': 'application/json' },
    JSON.stringify({ email: 'ben@demo.rivo', password: demoPassword }), gateway.base);
  const first = JSON.parse(signIn.body).refresh_token;
  const second = (await refreshWith(first)).body.refresh_token;
  const third = (await refreshWith(second)).body.refresh_token;
  assert.notEqual(second, third);
  // Both earlier tokens lead to the newest, and asking again rotates nothing.
  assert.equal((await refreshWith(first)).body.refresh_token, third);
  assert.equal((await refreshWith(second)).body.refresh_token, third);
  const fourth = await refreshWith(third);
  assert.equal(fourth.status, 200);
  assert.notEqual(fourth.body.refresh_token, third);
  // A token that was never issued is still unknown, and a forged successor cannot be had.
  assert.equal((await refreshWith(`${first}x`)).body.error_code, 'refresh_token_not_found');
  await gateway.moveClock(11);
  assert.equal((await refreshWith(second)).body.error_code, 'refresh_token_already_used');
  assert.equal((await refreshWith(fourth.body.refresh_token)).body.error_code, 'refresh_token_not_found');
});

test('sign-up creates the profile; a second sign-up and a short password are refused', async () => {
  const { client, email, session } = await newAccount();
  const profile = await client.from('profiles').select('id, email, full_name').eq('id', session.user.id).single();
  assert.deepEqual(profile.data, { id: session.user.id, email, full_name: 'Neu Nutzer' });
  const again = await newClient().auth.signUp({ email, password: 'anders-123' });
  assert.equal(again.error.message, 'User already registered');
  const short = await newClient().auth.signUp({ email: uniqueEmail(), password: '12345' });
  assert.equal(short.error.message, 'Password should be at least 6 characters');
  assert.equal(short.error.code, 'weak_password');
});

test('read and update of the signed-in user; a password change needs a recent sign-in, decided before any comparison', async (t) => {
  const gateway = await privateGateway(t, { test_clock: true, reauthentication_seconds: 300, jwt_lifetime_seconds: 3600 });
  const email = uniqueEmail();
  const password = 'anfang-123';
  const client = createClient(gateway.base, key, {
    auth: { storage: memoryStorage(), persistSession: true, autoRefreshToken: false, detectSessionInUrl: false, flowType: 'pkce' },
  });
  assert.equal((await client.auth.signUp({ email, password })).error, null);
  const user = await client.auth.getUser();
  assert.equal(user.data.user.email, email);
  const same = await client.auth.updateUser({ password });
  assert.equal(same.error.message, 'New password should be different from the old password');
  const short = await client.auth.updateUser({ password: 'abc' });
  assert.equal(short.error.message, 'Password should be at least 6 characters');
  const changed = await client.auth.updateUser({ password: 'zweites-456' });
  assert.equal(changed.error, null);
  const relogin = await newClient().auth.signInWithPassword({ email, password: 'zweites-456' });
  assert.equal(relogin.error, null);
  // The session's sign-in is now older than the window (the access token still valid).
  await gateway.moveClock(301);
  const token = (await client.auth.getSession()).data.session.access_token;
  const put = (body) => rawFrom('127.0.0.1', 'PUT', '/auth/v1/user', { ...authHeaders(token), 'content-type': 'application/json' },
    JSON.stringify(body), gateway.base);
  // The current password and a wrong guess answer alike: the window is decided first.
  for (const guess of ['zweites-456', 'drittes-789']) {
    const late = await put({ password: guess });
    assert.equal(late.status, 400, guess);
    assert.match(JSON.parse(late.body).msg, /reauthentication/, guess);
  }
});


test('recovery: mail link, redirect with a code, PKCE exchange, new password', async () => {
  const { email } = await newAccount('vergessen-1');
  const client = newClient();
  const sent = await client.auth.resetPasswordForEmail(email, { redirectTo: 'belura://reset-password' });
  assert.equal(sent.error, null);
  const mails = mailsTo(email).filter((m) => m.kind === 'recovery');
  assert.equal(mails.length, 1);
  const link = await fetch(mails[0].link, { redirect: 'manual' });
  assert.equal(link.status, 303);
  const target = new URL(link.headers.get('location'));
  assert.equal(`${target.protocol}//${target.host}${target.pathname}`, 'belura://reset-password');
  const code = target.searchParams.get('code');
  assert.ok(code);
  const reopened = await fetch(mails[0].link, { redirect: 'manual' });
  assert.equal(new URL(reopened.headers.get('location')).searchParams.get('code'), null, 'the mail link works once');

  // Another client holds no verifier: no exchange. The requesting client's exchange works once.
  const stranger = await newClient().auth.exchangeCodeForSession(code);
  assert.ok(stranger.error);
  assert.equal(stranger.data.session, null);
  const exchanged = await client.auth.exchangeCodeForSession(code);
  assert.equal(exchanged.error, null);
  assert.equal(exchanged.data.session.user.email, email);
  const replay = await rawRequest('POST', '/auth/v1/token?grant_type=pkce', { ...authHeaders(), 'content-type': 'application/json' },
    JSON.stringify({ auth_code: code, code_verifier: 'x'.repeat(43) }));
  assert.equal(replay.status, 404, 'a code works once');

  // A new request, this time exchanged by its own client.
  await client.auth.resetPasswordForEmail(email, { redirectTo: 'https://evil.example/steal' });
  const second = mailsTo(email).filter((m) => m.kind === 'recovery')[1];
  const redirect = new URL((await fetch(second.link, { redirect: 'manual' })).headers.get('location'));
  assert.equal(redirect.protocol, 'belura:', 'a redirect outside the allow list falls back to the default');
  const ok = await client.auth.exchangeCodeForSession(redirect.searchParams.get('code'));
  assert.equal(ok.error, null);
  assert.equal(ok.data.session.user.email, email);
  const update = await client.auth.updateUser({ password: 'erinnert-2' });
  assert.equal(update.error, null);
  const signIn = await newClient().auth.signInWithPassword({ email, password: 'erinnert-2' });
  assert.equal(signIn.error, null);
});

test('recovery for an unknown address answers the same and sends nothing', async () => {
  const email = uniqueEmail('ghost');
  const res = await newClient().auth.resetPasswordForEmail(email, { redirectTo: 'belura://reset-password' });
  assert.equal(res.error, null);
  assert.equal(mailsTo(email).length, 0);
});

test('global sign-out ends every session; a held access token is refused at once', async () => {
  const { email, password } = await newAccount();
  const { client: first, session: firstSession } = await signedIn(email, password);
  const { session: secondSession } = await signedIn(email, password);
  const out = await first.auth.signOut();
  assert.equal(out.error, null);
  for (const s of [firstSession, secondSession]) {
    const rest = await rawRequest('GET', '/rest/v1/profiles?select=id', authHeaders(s.access_token));
    assert.equal(rest.status, 401);
    const user = await rawRequest('GET', '/auth/v1/user', authHeaders(s.access_token));
    assert.equal(user.status, 403);
    assert.equal(JSON.parse(user.body).error_code, 'session_not_found');
  }
  const { data } = await first.auth.getSession();
  assert.equal(data.session, null);
});

// The database's log names every statement that failed. A signed-out token's request is refused
// by its session check before anything of it runs: its statement never reaches the database as
// the login role (which would fail there with "permission denied for table notifications").
test('a signed-out token\'s request runs none of its statements, not even as the login role', async () => {
  const log = join(process.env.RIVO_BACKEND_DIR, 'postgres.log');
  const marker = `signed_out_${randomUUID().replaceAll('-', '')}`;
  const control = `still_signed_in_${randomUUID().replaceAll('-', '')}`;
  const { client: leaving, session: ended } = await signedIn('anna@demo.rivo');
  assert.equal((await leaving.auth.signOut({ scope: 'local' })).error, null);
  const refused = await rawRequest('GET', `/rest/v1/notifications?select=${marker}:id`, authHeaders(ended.access_token));
  assert.equal(refused.status, 401);
  assert.equal(JSON.parse(refused.body).message, 'JWT session has ended');
  // A live session's failing statement, logged after the refused one would have been.
  const { session: live } = await signedIn('anna@demo.rivo');
  const failing = await rawRequest('GET', `/rest/v1/notifications?select=${control}:id&id=eq.keine-uuid`, authHeaders(live.access_token));
  assert.equal(failing.status, 400);
  assert.ok(await waitFor(() => readFileSync(log, 'utf8').includes(control), 10000), 'the database logs failed statements');
  assert.equal(readFileSync(log, 'utf8').includes(marker), false, 'the signed-out request reached the database');
});

test('with e-mail confirmation on, sign-up waits for the mailed link', async () => {
  const confirmUrl = process.env.RIVO_BACKEND_CONFIRM_URL;
  assert.ok(confirmUrl, 'the suite starts a second gateway with confirmation on');
  const client = createClient(confirmUrl, key, { auth: { storage: memoryStorage(), persistSession: true, autoRefreshToken: false, detectSessionInUrl: false, flowType: 'pkce' } });
  const email = uniqueEmail('confirm');
  const { data, error } = await client.auth.signUp({ email, password: 'bestaetigen-1' });
  assert.equal(error, null);
  assert.equal(data.session, null);
  assert.equal(data.user.email, email);
  const early = await client.auth.signInWithPassword({ email, password: 'bestaetigen-1' });
  assert.equal(early.error.message, 'Email not confirmed');
  const [mail] = mailsTo(email).filter((m) => m.kind === 'signup');
  assert.ok(mail.link.startsWith(confirmUrl));
  const opened = await fetch(mail.link, { redirect: 'manual' });
  assert.equal(opened.status, 303);
  const later = await client.auth.signInWithPassword({ email, password: 'bestaetigen-1' });
  assert.equal(later.error, null);
  assert.ok(later.data.session.access_token);
});
