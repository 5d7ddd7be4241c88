// Which servers a mailbox may name, on an instance that is no test instance for mail (mailboxes on
// this machine or in private networks are not allowed): the check when connecting, and the
// runner's own check before it looks a stored name up.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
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

test('a server that is no mail server name, or is this machine or a private network, is refused', async () => {
  const cases = [
    ['true', 'invalid_host'],
    ['not-a-uuid', 'invalid_host'],
    ['IMAP', 'invalid_host'],
    ['1.2.3', 'invalid_host'],
    ['999.1.1.1', 'invalid_host'],
    ['010.0.0.1', 'invalid_host'],
    ['[fe80::zz]', 'invalid_host'],
    ['imap.example.org:993', 'invalid_host'],
    ['localhost', 'host_not_allowed'],
    ['127.0.0.1', 'host_not_allowed'],
    ['[::1]', 'host_not_allowed'],
    ['10.1.2.3', 'host_not_allowed'],
    ['172.16.0.5', 'host_not_allowed'],
    ['192.168.178.1', 'host_not_allowed'],
    ['100.64.0.1', 'host_not_allowed'],
    ['169.254.169.254', 'host_not_allowed'],
    ['[fd00::1]', 'host_not_allowed'],
    ['[::ffff:10.0.0.1]', 'host_not_allowed'],
  ];
  for (const [host, code] of cases) {
    const args = connectArgs(host);
    const { data, error } = await anna.rpc('connect_imap_mailbox', args);
    assert.equal(data, null, host);
    assert.equal(error?.message, code, host);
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
