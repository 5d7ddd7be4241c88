// Fetching: mail delivered into a Dovecot mailbox becomes conversations, messages, an analysis and
// suggestions within one round of the job runner; failures of the connection set the mailbox's
// error state; threading, newsletters, renumbered mailboxes and the limits of a first fetch.
import { test, before, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, ids } from './helpers.mjs';
import { adminSql } from './admin.mjs';
import {
  newMailbox, deliver, rawMail, tick, connect, connectAndSettle, disconnectAll, fetchReport, knownContact, renumber,
  unseenUids, imapPort,
} from './mail_servers.mjs';

let anna;
let ben;
let frieda;
before(async () => {
  [anna, ben, frieda] = (await Promise.all(['anna@demo.rivo', 'ben@demo.rivo', 'frieda@fremd.rivo']
    .map((e) => signedIn(e)))).map((s) => s.client);
});
// Each test's mailboxes go again, so that later rounds visit only the next test's.
afterEach(() => disconnectAll(anna));

async function threadsOf(accountId) {
  const { data, error } = await anna.from('email_threads').select('*').eq('email_account_id', accountId)
    .order('last_message_at', { ascending: true });
  assert.equal(error, null);
  return data;
}

async function rows(table, column, value) {
  const { data, error } = await anna.from(table).select('*').eq(column, value).order('created_at');
  assert.equal(error, null, JSON.stringify(error));
  return data;
}

const berlin = new Intl.DateTimeFormat('de-DE', {
  timeZone: 'Europe/Berlin', weekday: 'short', hour: '2-digit', minute: '2-digit',
});

test('a delivered request becomes a conversation with summary, label and a task suggestion in one round', async () => {
  const box = newMailbox('vertrieb');
  const account = await connectAndSettle(anna, ids.nord, box);
  const written = new Date();
  deliver(box.address, rawMail({
    from: '"Kai König" <kai.koenig@example.org>', to: box.address,
    subject: 'Rückrufbitte wegen Bandenwerbung', date: written, messageId: `req-${account}@example.org`,
    body: 'Guten Tag,\r\n\r\nbitte rufen Sie mich zurück, wir planen Bandenwerbung für 2027.\r\n\r\nViele Grüße\r\nKai König',
  }));
  const { stored, duplicates } = fetchReport(await tick(), account);
  assert.deepEqual({ stored, duplicates }, { stored: 1, duplicates: 0 });

  const [thread] = await threadsOf(account);
  assert.equal(thread.subject, 'Rückrufbitte wegen Bandenwerbung');
  assert.deepEqual(thread.participant_addresses, ['kai.koenig@example.org']);
  assert.equal(thread.message_count, 1);
  assert.equal(thread.is_read, false);
  assert.equal(thread.ai_classification.label, 'Rückruf');
  assert.equal(thread.ai_summary.summary, 'Kai König: bitte rufen Sie mich zurück, wir planen Bandenwerbung für 2027.');

  const [message] = await rows('email_messages', 'thread_id', thread.id);
  assert.deepEqual([message.direction, message.sender_name, message.sender_email, message.message_id_header],
    ['inbound', 'Kai König', 'kai.koenig@example.org', `req-${account}@example.org`]);
  assert.equal(message.body_text, 'Guten Tag,\n\nbitte rufen Sie mich zurück, wir planen Bandenwerbung für 2027.\n\nViele Grüße\nKai König');
  assert.equal(new Date(message.sent_at).getTime(), Math.floor(written.getTime() / 1000) * 1000);

  const [suggestion] = await rows('email_suggestions', 'thread_id', thread.id);
  assert.deepEqual([suggestion.suggestion_type, suggestion.status, suggestion.title, suggestion.sender_email],
    ['task', 'open', 'Kai König zurückrufen', 'kai.koenig@example.org']);
  assert.ok(suggestion.confidence >= 0.6 && suggestion.confidence < 0.85, `${suggestion.confidence}`);
  // Due the next working day at noon, Berlin time.
  const due = new Date(suggestion.due_at);
  assert.match(berlin.format(due), /^(Mo|Di|Mi|Do|Fr)\., 12:00$/);
  assert.ok(due > written && due - written < 4 * 86400000);

  const [card] = (await anna.from('email_accounts').select('id, email_address, sync_status, last_sync_at, sync_enabled')
    .eq('workspace_id', ids.nord).eq('provider', 'imap').is('deleted_at', null).eq('id', account)).data;
  assert.deepEqual([card.sync_status, card.sync_enabled, card.email_address], ['ok', true, box.address]);
  assert.ok(card.last_sync_at);
  // Fetching leaves the message unseen for the team's own mail programs.
  assert.deepEqual(unseenUids(box), [1]);
});

test('a sender name on several lines arrives on one, and a mail nested too deep to read says so', async () => {
  const box = newMailbox('zeilen');
  const account = await connectAndSettle(anna, ids.nord, box);
  deliver(box.address, rawMail({
    from: '=?UTF-8?Q?Kai_K=C3=B6nig=0D=0ABcc=3A_x=40evil.example?= <kai.koenig@example.org>', to: box.address,
    subject: 'Rückrufbitte', messageId: `name-${account}@example.org`,
    body: 'Guten Tag,\r\n\r\nbitte rufen Sie mich zurück.\r\n\r\nViele Grüße',
  }));
  deliver(box.address, ['From: Tief <tief@example.org>', `To: ${box.address}`, 'Subject: Verschachtelt',
    `Message-ID: <deep-${account}@example.org>`, 'MIME-Version: 1.0', 'Content-Type: text/html; charset=utf-8', '',
    `${'<div>'.repeat(5000)}Bitte um Rückruf`].join('\r\n'));
  assert.equal(fetchReport(await tick(), account).stored, 2);

  const [named] = await rows('email_messages', 'message_id_header', `name-${account}@example.org`);
  assert.equal(named.sender_name, 'Kai König Bcc: x@evil.example');
  const [suggestion] = await rows('email_suggestions', 'thread_id', named.thread_id);
  assert.equal(suggestion.sender_name, 'Kai König Bcc: x@evil.example');
  assert.doesNotMatch(`${suggestion.title}${suggestion.summary}`, /[\r\n]/);

  const [deep] = await rows('email_messages', 'message_id_header', `deep-${account}@example.org`);
  assert.equal(deep.body_text, 'Diese Nachricht konnte nicht vollständig gelesen werden: sie ist zu tief verschachtelt.');
});

test('replies join their conversation by In-Reply-To and References, in any order of arrival', async () => {
  const box = newMailbox('thread');
  const account = await connect(anna, ids.nord, box);
  const id = (n) => `t${n}-${account}@example.org`;
  const from = 'Lena <lena@example.org>';
  deliver(box.address, rawMail({ from, to: box.address, subject: 'Sponsoring', messageId: id(1), body: 'Erste Nachricht.' }));
  await tick();
  deliver(box.address, rawMail({ from, to: `${box.address}, Ben <ben@firma.example>`, subject: 'Re: Sponsoring',
    messageId: id(2), inReplyTo: id(1), body: 'Zweite.' }));
  deliver(box.address, rawMail({ from, to: box.address, subject: 'AW: Sponsoring', messageId: id(3), references: [id(1), id(2)], body: 'Dritte.' }));
  // An answer to a mail that is not here yet, then that mail.
  deliver(box.address, rawMail({ from, to: box.address, subject: 'Re: Catering', messageId: id(5), inReplyTo: id(4), body: 'Antwort.' }));
  deliver(box.address, rawMail({ from, to: box.address, subject: 'Catering', messageId: id(4), body: 'Frage.' }));
  // Same subject, no references: a conversation of its own.
  deliver(box.address, rawMail({ from, to: box.address, subject: 'Sponsoring', messageId: id(6), body: 'Neu.' }));
  await tick();
  const threads = await threadsOf(account);
  const counts = Object.fromEntries(await Promise.all(threads.map(async (t) => [t.id, (await rows('email_messages', 'thread_id', t.id)).map((m) => m.message_id_header)])));
  const sets = Object.values(counts).map((list) => list.sort().join(' ')).sort();
  assert.deepEqual(sets, [[id(1), id(2), id(3)].sort().join(' '), [id(4), id(5)].sort().join(' '), id(6)].sort());
  const sponsoring = threads.find((t) => counts[t.id].includes(id(1)));
  assert.equal(sponsoring.message_count, 3);
  // Everyone who took part except the mailbox itself.
  assert.deepEqual(sponsoring.participant_addresses, ['lena@example.org', 'ben@firma.example']);
});

test('newsletters, automatic and old mail get a label and summary but no suggestion', async () => {
  const box = newMailbox('bulk');
  const account = await connect(anna, ids.nord, box);
  const request = 'Bitte rufen Sie mich zurück, ich hätte gern ein Angebot. Termin am Freitag um 10 Uhr?';
  const cases = [
    ['List-Unsubscribe', { from: 'Shop <news@shop.example>', headers: { 'List-Unsubscribe': '<mailto:off@shop.example>' } }, 'Newsletter', true],
    ['Precedence bulk', { from: 'verband@liga.example', headers: { Precedence: 'bulk' } }, 'Newsletter', true],
    ['Auto-Submitted', { from: 'kunde@example.org', headers: { 'Auto-Submitted': 'auto-replied' } }, 'Automatische Nachricht', true],
    ['no-reply sender', { from: 'Portal <no-reply@portal.example>' }, 'Automatische Nachricht', true],
    ['old request', { from: 'alt@example.org', date: new Date(Date.now() - 40 * 86400000) }, 'Terminwunsch', false],
  ];
  for (const [name, mail] of cases) {
    deliver(box.address, rawMail({ to: box.address, subject: name, body: request, ...mail }));
  }
  await tick();
  const threads = await threadsOf(account);
  for (const [name, , label, automatic] of cases) {
    const thread = threads.find((t) => t.subject === name);
    assert.ok(thread, name);
    assert.equal(thread.ai_classification.label, label, name);
    assert.equal(thread.is_automatic, automatic, name);
    assert.ok(thread.ai_summary.summary.length > 0, name);
    assert.deepEqual(await rows('email_suggestions', 'thread_id', thread.id), [], name);
    assert.deepEqual(await rows('email_drafts', 'thread_id', thread.id), [], name);
  }
});

test('a clear request from a known contact creates its task, proposes a note on the lead and drafts one reply', async () => {
  const box = newMailbox('known');
  const account = await connect(anna, ids.nord, box);
  const contact = knownContact(adminSql, ids.nord, {
    name: 'Jana Jensen', address: `jana-${process.pid}@example.org`, company: `Kieler Eisbären ${process.pid}`, assignee: ids.ben,
  });
  deliver(box.address, rawMail({
    from: `Jana Jensen <${contact.address.toUpperCase()}>`, to: box.address, subject: 'Rückrufbitte',
    body: 'Hallo Frau Albrecht,\r\nbitte rufen Sie mich zurück – es geht um die Bandenwerbung.\r\nDanke!',
  }));
  await tick();
  const [thread] = await threadsOf(account);
  assert.deepEqual([thread.contact_id, thread.company_id, thread.lead_id], [contact.contactId, contact.companyId, contact.leadId]);
  const suggestions = await rows('email_suggestions', 'thread_id', thread.id);
  const task = suggestions.find((s) => s.suggestion_type === 'task');
  const note = suggestions.find((s) => s.suggestion_type === 'note');
  assert.equal(task.status, 'auto_created');
  assert.ok(task.confidence >= 0.85);
  assert.deepEqual([note.status, note.lead_id, note.title], ['open', contact.leadId, 'E-Mail von Jana Jensen: Rückrufbitte']);

  const created = (await anna.from('tasks').select('*').eq('id', task.created_task_id).single()).data;
  assert.equal(created.title, 'Jana Jensen zurückrufen');
  assert.equal(created.primary_owner_id, ids.ben);  // who looks after the lead
  assert.deepEqual(created.metadata, { source: 'email', email_thread_id: thread.id, email_suggestion_id: task.id });
  assert.deepEqual([created.contact_id, created.company_id, created.lead_id], [contact.contactId, contact.companyId, contact.leadId]);
  const { data: notes } = await ben.from('notifications').select('*').eq('entity_id', created.id);
  assert.deepEqual(notes.map((n) => [n.title, n.body, n.entity_type]), [['Aufgabe aus E-Mail angelegt', 'Jana Jensen zurückrufen', 'task']]);

  const [draft] = await rows('email_drafts', 'thread_id', thread.id);
  assert.deepEqual([draft.status, draft.created_by_agent, draft.sent_message_id, draft.subject, draft.to_addresses],
    ['pending_approval', true, null, 'Re: Rückrufbitte', [contact.address]]);
  assert.match(draft.body_text, /^Guten Tag Jana Jensen,\n\nvielen Dank für Ihre Nachricht zu „Rückrufbitte“\.\n/);
  assert.match(draft.body_text, /\n\nMit freundlichen Grüßen\nVertrieb Nord\nBELURA Demo GmbH$/);

  // A second request in the conversation: no second draft while one waits.
  const [first] = await rows('email_messages', 'thread_id', thread.id);
  deliver(box.address, rawMail({ from: contact.address, to: box.address, subject: 'Re: Rückrufbitte',
    inReplyTo: first.message_id_header, body: 'Können Sie mir bitte auch ein Angebot schicken?' }));
  await tick();
  assert.equal((await rows('email_drafts', 'thread_id', thread.id)).length, 1);
});

test('a failed login, an untrusted certificate or a closed port set the error state with a code', async () => {
  const closed = await new Promise((resolve) => {
    // A port nobody listens on: bound, read, released.
    import('node:net').then(({ createServer }) => {
      const s = createServer().listen(0, '127.0.0.1', () => {
        const { port } = s.address();
        s.close(() => resolve(port));
      });
    });
  });
  const cases = [
    ['wrong password', {}, { p_password: 'falsch' }, 'auth_failed'],
    ['name not in the certificate', {}, { p_host: '127.0.0.2' }, 'tls_failed'],
    ['closed port', {}, { p_port: closed }, 'connect_failed'],
  ];
  for (const [name, , overrides, code] of cases) {
    const box = newMailbox('broken');
    deliver(box.address, rawMail({ from: 'a@example.org', to: box.address, subject: 'Hallo', body: 'x' }));
    const account = await connect(anna, ids.nord, box, overrides);
    const round = await tick();
    assert.equal(fetchReport(round, account).error, code, name);
    const { data } = await anna.from('email_accounts').select('sync_status, last_error_code, last_sync_at').eq('id', account).single();
    assert.deepEqual(data, { sync_status: 'error', last_error_code: code, last_sync_at: null }, name);
    assert.deepEqual(await threadsOf(account), [], name);

    // Connecting again with what is right clears the error and fetches (at once, or in the round).
    assert.equal(await connect(anna, ids.nord, box), account, name);
    await tick();
    const fixed = await anna.from('email_accounts').select('sync_status, last_error_code').eq('id', account).single();
    assert.deepEqual(fixed.data, { sync_status: 'ok', last_error_code: null }, name);
    assert.equal((await threadsOf(account)).length, 1, name);
  }
});

test('connecting checks the caller, the address, the server and the port', async () => {
  const box = newMailbox('checks');
  const base = { p_workspace_id: ids.nord, p_email_address: box.address, p_host: '127.0.0.1', p_port: imapPort, p_username: box.address, p_password: 'x' };
  const cases = [
    [ben, {}, 'permission_denied'],
    [frieda, {}, 'workspace_not_found'],
    [anna, { p_workspace_id: ids.foreignWorkspace }, 'workspace_not_found'],
    [anna, { p_email_address: 'kein-at.example' }, 'invalid_email_address'],
    [anna, { p_host: 'imap.example.org/INBOX' }, 'invalid_host'],
    [anna, { p_host: 'user@imap.example.org' }, 'invalid_host'],
    [anna, { p_host: 'imap.example.org', p_port: 4190 }, 'port_not_allowed'],
    [anna, { p_host: 'imap.example.org', p_port: 993.5 }, 'port_not_allowed'],
    [anna, { p_password: '' }, 'password_required'],
    [anna, { p_password: 'x'.repeat(2000) }, 'password_too_long'],
    [anna, { p_username: 'a\r\nLOGOUT' }, 'invalid_username'],
  ];
  for (const [client, overrides, code] of cases) {
    const { error } = await client.rpc('connect_imap_mailbox', { ...base, ...overrides });
    assert.ok(error, `${JSON.stringify(overrides)} should fail`);
    assert.equal(error.message, code, JSON.stringify(overrides));
  }
  // The usual providers' ports pass the check (the server itself is then tried by the runner).
  for (const port of [993, 143]) {
    const { data, error } = await anna.rpc('connect_imap_mailbox', { ...base, p_email_address: `p${port}-${box.address}`, p_host: 'imap.invalid', p_port: port });
    assert.equal(error, null, JSON.stringify(error));
    await anna.rpc('disconnect_imap_mailbox', { p_email_account_id: data });
  }
});

test('a renumbered mailbox (new UIDVALIDITY) is read again without doubling anything', async () => {
  const box = newMailbox('renumber');
  const account = await connectAndSettle(anna, ids.nord, box);
  for (const n of [1, 2]) deliver(box.address, rawMail({ from: 'a@example.org', to: box.address, subject: `Nr. ${n}`, body: 'x' }));
  assert.equal(fetchReport(await tick(), account).stored, 2);
  renumber(box.address);
  deliver(box.address, rawMail({ from: 'a@example.org', to: box.address, subject: 'Nr. 3', body: 'x' }));
  const { stored, duplicates } = fetchReport(await tick(), account);
  assert.deepEqual({ stored, duplicates }, { stored: 1, duplicates: 2 });
  assert.deepEqual((await threadsOf(account)).map((t) => t.subject).sort(), ['Nr. 1', 'Nr. 2', 'Nr. 3']);
});

test('a new mailbox brings only its newest messages; every round takes a few', async () => {
  // The suite sets 12 messages for a new mailbox and 8 per round.
  const box = newMailbox('backlog');
  const mail = (subject) => rawMail({ from: 'a@example.org', to: box.address, subject, body: 'x' });
  for (let n = 1; n <= 15; n += 1) deliver(box.address, mail(`Alt ${String(n).padStart(2, '0')}`));
  const account = await connectAndSettle(anna, ids.nord, box);
  while (fetchReport(await tick(), account).stored > 0);
  const subjects = (await threadsOf(account)).map((t) => t.subject).sort();
  assert.deepEqual(subjects, Array.from({ length: 12 }, (_, i) => `Alt ${String(i + 4).padStart(2, '0')}`));

  for (let n = 1; n <= 10; n += 1) deliver(box.address, mail(`Neu ${n}`));
  const stored = [];
  for (let round = 0; round < 3; round += 1) stored.push(fetchReport(await tick(), account).stored);
  assert.deepEqual(stored, [8, 2, 0]);
});

test('a disconnected mailbox is no longer fetched and its conversations stay', async () => {
  const box = newMailbox('gone');
  const account = await connect(anna, ids.nord, box);
  deliver(box.address, rawMail({ from: 'a@example.org', to: box.address, subject: 'Vorher', body: 'x' }));
  await tick();
  assert.equal((await ben.rpc('disconnect_imap_mailbox', { p_email_account_id: account })).error.message, 'permission_denied');
  assert.equal((await anna.rpc('disconnect_imap_mailbox', { p_email_account_id: account })).error, null);
  deliver(box.address, rawMail({ from: 'a@example.org', to: box.address, subject: 'Nachher', body: 'x' }));
  assert.equal(fetchReport(await tick(), account), undefined);
  assert.deepEqual((await threadsOf(account)).map((t) => t.subject), ['Vorher']);
  const { data } = await anna.from('email_accounts').select('id').eq('id', account).is('deleted_at', null);
  assert.deepEqual(data, []);
  const again = await anna.rpc('disconnect_imap_mailbox', { p_email_account_id: account });
  assert.equal(again.error.message, 'email_account_not_found');
});
