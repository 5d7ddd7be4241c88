// Sending: send_email queues a reply that shows in the conversation at once; the job runner hands
// it to the SMTP relay (STARTTLS, logged in as the mailbox), the relay delivers it into the
// customer's mailbox, where it is read back over IMAP. Drafts go out once; who may send to whom.
import { test, before, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { signedIn, newClient, uniqueEmail, ids, waitFor } from './helpers.mjs';
import { adminSql } from './admin.mjs';
import {
  newMailbox, deliver, rawMail, tick, runWoken, connectAndSettle, disconnectAll, knownContact, readOverImap,
  changePassword,
} from './mail_servers.mjs';

let anna;
let ben;
let emil;
let frieda;
let reader;  // a member who may read the workspace's mail but not send
before(async () => {
  [anna, ben, emil, frieda] = (await Promise.all(['anna@demo.rivo', 'ben@demo.rivo', 'emil@demo.rivo', 'frieda@fremd.rivo']
    .map((e) => signedIn(e)))).map((s) => s.client);
  const email = uniqueEmail('mailreader');
  reader = newClient();
  const { data, error } = await reader.auth.signUp({ email, password: 'Lesen-2026!' });
  assert.equal(error, null);
  adminSql(`INSERT INTO public.roles (key, label, rank) VALUES ('mail_reader_${process.pid}', 'Nur lesen', 1);
    INSERT INTO public.role_permissions (role_key, permission_key) VALUES ('mail_reader_${process.pid}', 'email.read');
    INSERT INTO public.organization_members (organization_id, user_id, role_key) VALUES ('${ids.org}', '${data.user.id}', 'sales');
    INSERT INTO public.workspace_members (workspace_id, user_id, role_key) VALUES ('${ids.nord}', '${data.user.id}', 'mail_reader_${process.pid}');`);
});
// Each test's mailboxes go again, so that later rounds visit only the next test's.
afterEach(() => disconnectAll(anna));

// A mailbox of the team with one conversation from `customer` (a mailbox of the test domain).
async function conversationWith(customer, { subject = 'Anfrage Sommerfest', body = 'Können Sie uns ein Angebot schicken?' } = {}) {
  const box = newMailbox('team');
  const account = await connectAndSettle(anna, ids.nord, box);
  const messageId = `${randomUUID()}@test.rivo`;
  deliver(box.address, rawMail({ from: `Kunde <${customer.address}>`, to: box.address, subject, body, messageId }));
  await tick();
  const thread = (await anna.from('email_threads').select('*').eq('email_account_id', account).single()).data;
  return { box, account, thread, messageId };
}

function reply(conversation, overrides = {}) {
  return {
    p_email_account_id: conversation.account,
    p_reply_to_thread_id: conversation.thread.id,
    p_subject: `Re: ${conversation.thread.subject}`,
    p_body_text: 'Guten Tag,\n\ngern – das Angebot kommt morgen.\n\nViele Grüße',
    p_to: conversation.thread.participant_addresses,
    p_idempotency_key: randomUUID(),
    ...overrides,
  };
}

// Runs the runner's rounds until the customer's mailbox holds `count` messages; resolves with them.
async function receivedBy(mailbox, count) {
  let mails = [];
  const arrived = await waitFor(async () => {
    await runWoken();
    mails = readOverImap(mailbox);
    return mails.length >= count;
  }, 20000);
  assert.ok(arrived, `expected ${count} messages for ${mailbox.address}, found ${mails.length}`);
  return mails;
}

test('a reply goes out over SMTP, arrives in the customer\'s mailbox and shows in the history at once', async () => {
  const customer = newMailbox('kunde');
  const c = await conversationWith(customer);
  const { data: messageId, error } = await anna.rpc('send_email', reply(c));
  assert.equal(error, null, JSON.stringify(error));

  // At once, before the runner has sent anything: the history shows it and the thread counts as read.
  const history = (await anna.from('email_messages').select('*').eq('thread_id', c.thread.id)
    .order('sent_at', { ascending: true, nullsFirst: true })).data;
  assert.equal(history.length, 2);
  const sent = history[1];
  assert.deepEqual([sent.id, sent.direction, sent.sender_email, sent.to_addresses, sent.in_reply_to, sent.sent_by],
    [messageId, 'outbound', c.box.address, [customer.address], c.messageId, ids.anna]);
  assert.equal(sent.body_text, 'Guten Tag,\n\ngern – das Angebot kommt morgen.\n\nViele Grüße');
  const thread = (await anna.from('email_threads').select('*').eq('id', c.thread.id).single()).data;
  assert.deepEqual([thread.is_read, thread.message_count], [true, 2]);

  const [mail] = await receivedBy(customer, 1);
  assert.match(mail, new RegExp(`^From: Vertrieb Nord <${c.box.address}>\\r$`, 'm'));
  assert.match(mail, new RegExp(`^To: ${customer.address}\\r$`, 'm'));
  assert.match(mail, /^Subject: Re: Anfrage Sommerfest\r$/m);
  assert.match(mail, new RegExp(`^In-Reply-To: <${c.messageId}>\\r$`, 'm'));
  assert.match(mail, new RegExp(`^Message-I[dD]: <${sent.message_id_header}>\\r$`, 'm'));
  assert.match(mail, /^Content-Type: text\/plain; charset=utf-8\r$/m);
  assert.match(mail, /gern =E2=80=93 das Angebot kommt morgen\./);
  const delivered = (await anna.from('email_messages').select('delivery_status').eq('id', messageId).single()).data;
  assert.equal(delivered.delivery_status, 'sent');
});

test('a draft sent twice goes out once, also when both sends race', async () => {
  const customer = newMailbox('kundin');
  const contact = knownContact(adminSql, ids.nord, { name: 'Marie Meyer', address: customer.address, company: `Meyer Events ${process.pid}` });
  const c = await conversationWith(contact, { subject: 'Rückrufbitte', body: 'Bitte rufen Sie mich zurück.' });
  const [draft] = (await anna.from('email_drafts').select('*').eq('thread_id', c.thread.id)).data;
  assert.equal(draft.status, 'pending_approval');
  const send = (client) => client.rpc('send_email', {
    p_draft_id: draft.id, p_email_account_id: draft.email_account_id, p_reply_to_thread_id: draft.thread_id,
    p_subject: draft.subject, p_body_text: draft.body_text, p_to: c.thread.participant_addresses,
    p_idempotency_key: randomUUID(),
  });
  const results = await Promise.all([send(anna), send(ben)]);
  assert.equal(results.filter((r) => r.error === null).length, 1, JSON.stringify(results));
  assert.equal(results.find((r) => r.error).error.message, 'draft_already_sent');
  assert.equal((await send(anna)).error.message, 'draft_already_sent');
  const sentDraft = (await anna.from('email_drafts').select('*').eq('id', draft.id).single()).data;
  assert.deepEqual([sentDraft.status, sentDraft.sent_message_id], ['sent', results.find((r) => !r.error).data]);
  assert.equal((await anna.rpc('set_email_draft_status', { p_draft_id: draft.id, p_status: 'rejected' })).error.message,
    'draft_already_sent');

  await receivedBy(customer, 1);
  for (let i = 0; i < 3; i += 1) await tick();
  assert.equal(readOverImap(customer).length, 1);
});

test('the same idempotency key gives the first message back and sends once', async () => {
  const customer = newMailbox('einmal');
  const c = await conversationWith(customer);
  const params = reply(c);
  const first = await anna.rpc('send_email', params);
  const second = await anna.rpc('send_email', { ...params, p_body_text: 'anders' });
  assert.equal(first.error, null);
  assert.deepEqual(second, first);
  await receivedBy(customer, 1);
  await tick();
  assert.equal(readOverImap(customer).length, 1);
  assert.equal((await anna.from('email_messages').select('id').eq('thread_id', c.thread.id)).data.length, 2);
});

test('send_email refuses what it must not do', async () => {
  const customer = newMailbox('regeln');
  const c = await conversationWith(customer);
  const other = await conversationWith(newMailbox('andere'));
  const sued = randomUUID();
  adminSql(`INSERT INTO public.email_accounts (id, workspace_id, email_address, connected_by)
    VALUES ('${sued}', '${ids.sued}', 'sued-${process.pid}@test.rivo', '${ids.anna}');`);
  const cases = [
    [emil, {}, 'email_account_not_found'],       // no email.read
    [frieda, {}, 'email_account_not_found'],     // another organization
    [reader, {}, 'permission_denied'],            // email.read without email.send
    [ben, { p_to: ['fremd@test.rivo'] }, 'recipient_not_participant'],
    [anna, { p_to: [] }, 'recipients_required'],
    [anna, { p_to: ['kein-at'] }, 'invalid_recipient'],
    [anna, { p_to: [42] }, 'invalid_recipient'],
    [anna, { p_to: `${customer.address}` }, 'recipients_required'],
    [anna, { p_to: ['a@test.rivo\r\nBcc: b@test.rivo'] }, 'invalid_recipient'],
    [anna, { p_subject: 'Re: x\r\nBcc: b@test.rivo' }, 'invalid_subject'],
    [anna, { p_body_text: '  \n ' }, 'body_required'],
    [anna, { p_email_account_id: other.account }, 'account_mismatch'],  // not the thread's own mailbox
    [anna, { p_email_account_id: sued }, 'account_workspace_mismatch'],
    [anna, { p_reply_to_thread_id: randomUUID() }, 'thread_not_found'],
    [anna, { p_draft_id: randomUUID() }, 'draft_not_found'],
  ];
  for (const [client, overrides, code] of cases) {
    const { error } = await client.rpc('send_email', reply(c, overrides));
    assert.ok(error, `${JSON.stringify(overrides)} should be refused`);
    assert.equal(error.message, code, JSON.stringify(overrides));
  }
  // A sales member sends within the workspace.
  assert.equal((await ben.rpc('send_email', reply(c))).error, null);
  assert.equal((await anna.from('email_messages').select('id').eq('thread_id', c.thread.id)).data.length, 2);
});

test('discarding a draft', async () => {
  const customer = newMailbox('verwerfen');
  const contact = knownContact(adminSql, ids.nord, { name: 'Tom Berg', address: customer.address, company: `Berg AG ${process.pid}` });
  const c = await conversationWith(contact, { subject: 'Angebot', body: 'Wir hätten gern ein Angebot mit Konditionen.' });
  const [draft] = (await anna.from('email_drafts').select('*').eq('thread_id', c.thread.id)).data;
  const cases = [
    [emil, 'rejected', 'draft_not_found'],
    [reader, 'rejected', 'permission_denied'],
    [ben, 'sent', 'invalid_status'],
  ];
  for (const [client, status, code] of cases) {
    assert.equal((await client.rpc('set_email_draft_status', { p_draft_id: draft.id, p_status: status })).error.message, code);
  }
  assert.equal((await ben.rpc('set_email_draft_status', { p_draft_id: draft.id, p_status: 'rejected' })).error, null);
  assert.equal((await anna.from('email_drafts').select('status').eq('id', draft.id).single()).data.status, 'rejected');
  const send = await anna.rpc('send_email', reply(c, { p_draft_id: draft.id, p_to: [customer.address] }));
  assert.equal(send.error.message, 'draft_rejected');
});

test('a relay that refuses the login marks the reply failed and tells whoever sent it', async () => {
  const customer = newMailbox('nie');
  const c = await conversationWith(customer);
  changePassword(c.box, 'ein-anderes-passwort');
  const { data: messageId } = await anna.rpc('send_email', reply(c, { p_subject: `Fehlschlag ${process.pid}` }));
  // Only the send job, woken by the queued mail: no fetch round logs in with the old password.
  let message;
  assert.ok(await waitFor(async () => {
    await runWoken();
    message = (await anna.from('email_messages').select('delivery_status, delivery_error').eq('id', messageId).single()).data;
    return message.delivery_status !== 'queued';
  }, 20000));
  await anna.rpc('disconnect_imap_mailbox', { p_email_account_id: c.account });
  assert.deepEqual(message, { delivery_status: 'failed', delivery_error: 'smtp_auth_failed' });
  const { data: notes } = await anna.from('notifications').select('title, body, entity_type, entity_id').eq('entity_id', c.thread.id);
  assert.deepEqual(notes, [{ title: 'E-Mail konnte nicht gesendet werden', body: `Fehlschlag ${process.pid}`, entity_type: 'email_thread', entity_id: c.thread.id }]);
  assert.equal(readOverImap(customer).length, 0);
});
