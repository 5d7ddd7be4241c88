// Which servers a mailbox may name, on an instance that is no test instance for mail (mailboxes on
// this machine or in private networks are not allowed, nor any address that is no global unicast
// host): the check when connecting, and the runner's own check before it looks a stored name up.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { signedIn, ids, waitFor } from './helpers.mjs';
import { adminSql } from './admin.mjs';

let anna;
before(async () => {
  ({ client: anna } = await signedIn('anna@demo.rivo'));
  assert.equal(adminSql('SELECT allow_loopback FROM mail_private.settings;').trim(), 'f',
    'this suite runs without mailboxes on this machine');
});

let counter = 0;
function connectArgs(host) {
  counter += 1;
  return { p_workspace_id: ids.nord, p_email_address: `hosts-${process.pid}-${Date.now()}-${counter}@kunde.example`,
    p_host: host, p_port: 993, p_username: '', p_password: 'geheim' };
}

// The table the runner's check is held to as well (backend/mail/tests/net_policy_test.cpp).
const { cases: hostCases } = JSON.parse(readFileSync(new URL('../mail/tests/server_host_cases.json', import.meta.url), 'utf8'));
const quoted = (text) => `'${text.replaceAll("'", "''")}'`;

test('a server that is no mail server name, or no global unicast host, is refused as the shared table says', async () => {
  // The database's check of every case at once.
  const decided = adminSql(`SELECT coalesce(mail_private.server_host_refusal(h, false), '') FROM unnest(ARRAY[${
    hostCases.map((c) => quoted(c.host)).join(', ')}]::text[]) WITH ORDINALITY AS t(h, n) ORDER BY n;`).split('\n').slice(0, -1);
  assert.deepEqual(decided, hostCases.map((c) => c.refusal ?? ''));
  // Connecting a mailbox refuses them with that code and stores nothing.
  for (const { host, refusal } of hostCases.filter((c) => c.refusal)) {
    const args = connectArgs(host);
    const { data, error } = await anna.rpc('connect_imap_mailbox', args);
    assert.equal(data, null, host);
    assert.equal(error?.message, refusal, host);
    const { data: rows } = await anna.from('email_accounts').select('id').eq('email_address', args.p_email_address);
    assert.deepEqual(rows, [], `${host}: nothing was stored`);
  }
  // Names under .invalid never resolve, so the runner's try of them ends at once.
  for (const host of ['imap.invalid', 'IMAP.Example.invalid.']) {
    const { data, error } = await anna.rpc('connect_imap_mailbox', connectArgs(host));
    assert.equal(error, null, `${host}: ${JSON.stringify(error)}`);
    await anna.rpc('disconnect_imap_mailbox', { p_email_account_id: data });
  }
});

test('the runner refuses a stored server name that is none before it looks it up', async () => {
  const { data: account, error } = await anna.rpc('connect_imap_mailbox', connectArgs('imap.invalid'));
  assert.equal(error, null, JSON.stringify(error));
  try {
    // As a row from before the check would hold it. The first round may still be trying
    // imap.invalid, so the runner is woken again until it has seen the new name.
    adminSql(`UPDATE public.email_accounts SET imap_host = 'not-a-uuid', sync_status = 'pending', last_error_code = NULL
              WHERE id = '${account}';`);
    let row;
    let wakes = 0;
    const settled = await waitFor(async () => {
      if (wakes++ % 40 === 0) adminSql("NOTIFY rivo_mail, 'fetch';");
      ({ data: row } = await anna.from('email_accounts').select('sync_status, last_error_code').eq('id', account).single());
      return row?.last_error_code === 'invalid_host';
    }, 30000);
    assert.ok(settled, 'the runner tried the mailbox');
    assert.deepEqual(row, { sync_status: 'error', last_error_code: 'invalid_host' });
  } finally {
    await anna.rpc('disconnect_imap_mailbox', { p_email_account_id: account });
  }
});
