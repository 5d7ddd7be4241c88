// Who reads mail, and where a mailbox password may never be found: in no relation the gateway
// serves, in no reply, in no log, and nowhere in the database in the clear.
import { test, before, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { signedIn, ids, rawRequest, authHeaders } from './helpers.mjs';
import { adminSql } from './admin.mjs';
import { newMailbox, deliver, rawMail, tick, connect, connectAndSettle, disconnectAll } from './mail_servers.mjs';

const TABLES = ['email_accounts', 'email_threads', 'email_messages', 'email_drafts', 'email_suggestions'];
let users;
before(async () => {
  const emails = ['anna@demo.rivo', 'ben@demo.rivo', 'clara@demo.rivo', 'emil@demo.rivo', 'greta@demo.rivo', 'frieda@fremd.rivo'];
  users = Object.fromEntries(await Promise.all(emails.map(async (e) => [e.split('@')[0], await signedIn(e)])));
});
// Each test's mailboxes go again, so that later rounds visit only the next test's.
afterEach(() => disconnectAll(users.anna.client));

async function visible(client, table, workspaceId) {
  const { data, error } = await client.from(table).select('id, workspace_id').eq('workspace_id', workspaceId);
  assert.equal(error, null, `${table}: ${JSON.stringify(error)}`);
  return data.length;
}

test('mail rows are read only by members whose role grants email.read in that workspace', async () => {
  // The demo mailbox of Nord has rows in every table; one more conversation makes sure.
  const box = newMailbox('lesen');
  await connectAndSettle(users.anna.client, ids.nord, box);
  deliver(box.address, rawMail({ from: 'a@example.org', to: box.address, subject: 'Sichtbar?', body: 'Bitte um Rückruf.' }));
  await tick();
  for (const table of TABLES) {
    assert.ok(await visible(users.anna.client, table, ids.nord) > 0, `anna reads ${table}`);
    assert.ok(await visible(users.ben.client, table, ids.nord) > 0, `ben reads ${table}`);
    for (const who of ['clara', 'emil', 'greta', 'frieda']) {
      assert.equal(await visible(users[who].client, table, ids.nord), 0, `${who} reads ${table} of Nord`);
    }
    // Nothing at all of another organization's workspace, whatever the filter.
    const { data } = await users.frieda.client.from(table).select('workspace_id');
    assert.ok(data.every((r) => r.workspace_id === ids.foreignWorkspace), `frieda's ${table}`);
  }
});

test('the mailbox password is in no served relation, reply, log or database row', async () => {
  const box = newMailbox('geheim');
  const secret = box.password;
  const { client } = users.anna;
  const account = await connect(client, ids.nord, box);
  await tick();
  assert.equal((await client.from('email_accounts').select('sync_status').eq('id', account).single()).data.sync_status, 'ok');

  // Every relation the gateway serves, read whole by the workspace's admin.
  const relations = adminSql(`SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'p')`).split('\n').filter(Boolean);
  assert.ok(relations.includes('email_accounts'));
  for (const relation of relations) {
    const res = await rawRequest('GET', `/rest/v1/${relation}?select=*`, authHeaders(users.anna.session.access_token));
    assert.ok(!res.body.includes(secret), `${relation} shows the password`);
    assert.ok(!res.body.includes('sealed:'), `${relation} shows the sealed password`);
  }
  // The private schema is not served; its functions cannot be called.
  for (const pathName of ['/rest/v1/account_secrets', '/rest/v1/mail_private.account_secrets', '/rest/v1/rpc/accounts_to_fetch']) {
    const res = await rawRequest(pathName.includes('rpc') ? 'POST' : 'GET', pathName,
      { ...authHeaders(users.anna.session.access_token), 'content-type': 'application/json' }, '{}');
    assert.ok([400, 404].includes(res.status), `${pathName}: ${res.status}`);
    assert.ok(!res.body.includes('sealed'), pathName);
  }
  // The reply of connecting names only the mailbox's id.
  const again = await rawRequest('POST', '/rest/v1/rpc/connect_imap_mailbox',
    { ...authHeaders(users.anna.session.access_token), 'content-type': 'application/json' },
    JSON.stringify({ p_workspace_id: ids.nord, p_email_address: box.address, p_host: '127.0.0.1', p_port: Number(process.env.IMAP_PORT), p_username: box.address, p_password: secret }));
  assert.equal(again.body, JSON.stringify(account));

  // Not in the clear anywhere in the database, only sealed in the private schema.
  const dir = process.env.RIVO_BACKEND_DIR;
  const state = Object.fromEntries(readFileSync(path.join(dir, 'state.env'), 'utf8').split('\n').filter(Boolean).map((l) => l.split('=')));
  const dumpArgs = ['-h', path.join(dir, 'run'), '-p', state.PG_PORT, '-U', 'postgres', 'rivo'];
  const pgDump = '/usr/lib/postgresql/15/bin/pg_dump';
  const dump = process.getuid() === 0
    ? execFileSync('runuser', ['-u', 'postgres', '--', pgDump, ...dumpArgs], { encoding: 'utf8', maxBuffer: 1 << 28 })
    : execFileSync(pgDump, dumpArgs, { encoding: 'utf8', maxBuffer: 1 << 28 });
  assert.ok(dump.includes('mail_private.account_secrets'));
  assert.ok(!dump.includes(secret), 'the database holds the password in the clear');
  assert.equal(adminSql(`SELECT count(*) FROM mail_private.account_secrets WHERE account_id = '${account}' AND sealed_password LIKE 'sealed:1:%'`).trim(), '1');

  for (const log of ['gateway.log', 'jobs.log', 'postgres.log', 'outbox.jsonl']) {
    const file = path.join(dir, log);
    if (existsSync(file)) assert.ok(!readFileSync(file, 'utf8').includes(secret), `${log} holds the password`);
  }
  // The key that opens it is the instance owner's alone.
  const mode = execFileSync('stat', ['-c', '%a', path.join(dir, 'mail.key')], { encoding: 'utf8' }).trim();
  assert.equal(mode, '600');
});
