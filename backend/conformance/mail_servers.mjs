// The mail tests' handles on the private mail servers and the job runner of suite 41-mail:
// mailboxes (Dovecot users), delivery into their maildirs, reading them back over IMAP, raw
// messages, and moving the runner's clock.
import { execFileSync } from 'node:child_process';
import {
  mkdirSync, writeFileSync, readFileSync, renameSync, chownSync, readdirSync, existsSync, rmSync, statSync, utimesSync,
  openSync, closeSync,
} from 'node:fs';
import { randomBytes, randomUUID } from 'node:crypto';
import path from 'node:path';

const env = process.env;
for (const name of ['RIVO_MAIL_DIR', 'IMAP_PORT', 'CA_FILE', 'MAIL_ROOT', 'RIVO_JOBS_CONTROL_URL']) {
  if (!env[name]) throw new Error(`${name} must be set (scripts/suites/41-mail.sh)`);
}
export const imapPort = Number(env.IMAP_PORT);
const mailServers = new URL('../../scripts/mail-servers', import.meta.url).pathname;

// Whether Dovecot's user list lets the mailbox log in with this password. Asked through doveadm,
// not a login over the network: failed network logins make Dovecot slow down later failures.
function logsIn(address, password) {
  try {
    execFileSync('doveadm', ['-c', path.join(env.RIVO_MAIL_DIR, 'dovecot.conf'), 'auth', 'test', address, password],
      { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

// Dovecot looks at its user list at most once a second, so a change counts once a login shows it.
function untilLogin(address, password, expected) {
  const end = Date.now() + 10000;
  while (logsIn(address, password) !== expected) {
    if (Date.now() > end) throw new Error(`${address} still ${expected ? 'cannot' : 'can'} log in`);
  }
}

// The next unclaimed mailbox of the pool the suite made (claims are files, so test files in
// parallel never share one).
function fromPool() {
  const pool = path.join(env.RIVO_MAIL_DIR, 'pool.txt');
  if (!existsSync(pool)) return null;
  const claims = path.join(env.RIVO_MAIL_DIR, 'pool-claims');
  mkdirSync(claims, { recursive: true });
  for (const line of readFileSync(pool, 'utf8').split('\n').filter(Boolean)) {
    const [address, password] = line.split(' ');
    try {
      closeSync(openSync(path.join(claims, address), 'wx'));
      return { address, password };
    } catch {
      // claimed already
    }
  }
  return null;
}

let counter = 0;
// A new mailbox of the test domain that may log in, with a password of its own.
export function newMailbox(prefix = 'box') {
  const pooled = fromPool();
  if (pooled) {
    untilLogin(pooled.address, pooled.password, true);
    return pooled;
  }
  counter += 1;
  const address = `${prefix}-${process.pid}-${counter}@test.rivo`;
  const password = randomBytes(9).toString('base64url');
  execFileSync(mailServers, ['add-user', env.RIVO_MAIL_DIR, address, password]);
  untilLogin(address, password, true);
  return { address, password };
}

const NOBODY = 65534;
// Delivers `raw` into the mailbox as a mail server would: written under tmp/, then moved to new/.
export function deliver(address, raw) {
  const maildir = path.join(env.MAIL_ROOT, address.split('@')[0], 'Maildir');
  for (const sub of ['', 'tmp', 'new', 'cur']) {
    const d = path.join(maildir, sub);
    if (!existsSync(d)) {
      mkdirSync(d, { recursive: true });
      chownSync(d, NOBODY, NOBODY);
    }
  }
  counter += 1;
  const name = `${Date.now()}.${process.pid}_${counter}.test`;
  const tmp = path.join(maildir, 'tmp', name);
  writeFileSync(tmp, raw);
  chownSync(tmp, NOBODY, NOBODY);
  renameSync(tmp, path.join(maildir, 'new', name));
}

// The raw messages of a mailbox read over IMAP (curl, verifying the test CA), oldest first.
export function readOverImap({ address, password }) {
  const base = `imaps://127.0.0.1:${imapPort}/INBOX`;
  const common = ['-sS', '--cacert', env.CA_FILE, '-u', `${address}:${password}`];
  const list = execFileSync('curl', [...common, base, '-X', 'UID SEARCH ALL'], { encoding: 'utf8' });
  const uids = (list.match(/^\* SEARCH(.*)$/m)?.[1] ?? '').trim().split(/\s+/).filter(Boolean);
  return uids.map((uid) => execFileSync('curl', [...common, `${base}/;UID=${uid}`], { encoding: 'utf8' }));
}

export function maildirCount(address) {
  const maildir = path.join(env.MAIL_ROOT, address.split('@')[0], 'Maildir');
  return ['new', 'cur'].reduce((n, sub) => {
    const d = path.join(maildir, sub);
    return n + (existsSync(d) ? readdirSync(d).length : 0);
  }, 0);
}

// A plain-text RFC 5322 message with CRLF line ends.
export function rawMail({ from, to, subject, body = '', messageId, inReplyTo, references, date = new Date(), headers = {} }) {
  const lines = [
    `From: ${from}`,
    `To: ${to}`,
    `Subject: ${subject}`,
    `Date: ${date.toUTCString().replace('GMT', '+0000')}`,
    `Message-ID: <${messageId ?? `${randomBytes(8).toString('hex')}@test.rivo`}>`,
    ...(inReplyTo ? [`In-Reply-To: <${inReplyTo}>`] : []),
    ...(references ? [`References: ${references.map((r) => `<${r}>`).join(' ')}`] : []),
    ...Object.entries(headers).map(([k, v]) => `${k}: ${v}`),
    'MIME-Version: 1.0',
    'Content-Type: text/plain; charset=utf-8',
    'Content-Transfer-Encoding: 8bit',
    '',
    body,
  ];
  return lines.join('\r\n');
}

// Runs what the runner has been woken for (or is due), without moving its clock.
export async function runWoken() {
  const res = await fetch(`${env.RIVO_JOBS_CONTROL_URL}/run`, { method: 'POST' });
  if (!res.ok) throw new Error(`run failed: ${res.status}`);
  return res.json();
}

// Moves the runner's clock on by `seconds` and runs what is then due; resolves with the reports
// once that round is over.
export async function tick(seconds = 120) {
  const res = await fetch(`${env.RIVO_JOBS_CONTROL_URL}/advance?seconds=${seconds}`, { method: 'POST' });
  if (!res.ok) throw new Error(`advance failed: ${res.status}`);
  return res.json();
}

// The report of one mailbox in a round's fetch.
export function fetchReport(round, accountId) {
  const fetch = round.reports.find((r) => r.job === 'mail_fetch');
  return fetch?.result?.accounts?.find((a) => a.account_id === accountId);
}

const connected = [];

// Connects a mailbox and lets the runner's first round over it happen (connecting asks for a fetch
// at once), so that the rounds a test starts afterwards are its own.
export async function connectAndSettle(client, workspaceId, mailbox, overrides = {}) {
  const id = await connect(client, workspaceId, mailbox, overrides);
  await tick();
  return id;
}

// Disconnects every mailbox this test file connected, so later rounds need not visit them.
export async function disconnectAll(client) {
  while (connected.length > 0) await client.rpc('disconnect_imap_mailbox', { p_email_account_id: connected.pop() });
}

export async function connect(client, workspaceId, mailbox, overrides = {}) {
  const { data, error } = await client.rpc('connect_imap_mailbox', {
    p_workspace_id: workspaceId,
    p_email_address: mailbox.address,
    p_host: '127.0.0.1',
    p_port: imapPort,
    p_username: mailbox.address,
    p_password: mailbox.password,
    ...overrides,
  });
  if (error) throw new Error(`connect failed: ${JSON.stringify(error)}`);
  if (!connected.includes(data)) connected.push(data);
  return data;
}

// Gives a mailbox a new password on the server (the next login with the old one fails).
export function changePassword(mailbox, password) {
  const users = path.join(env.RIVO_MAIL_DIR, 'users');
  const lines = readFileSync(users, 'utf8').split('\n').filter((l) => l && !l.startsWith(`${mailbox.address}:`));
  lines.push(`${mailbox.address}:{PLAIN}${password}`);
  // Dovecot notices a change by the file's time in seconds (see scripts/mail-servers).
  const before = statSync(users).mtimeMs;
  writeFileSync(users, `${lines.join('\n')}\n`);
  const stamp = Math.max(Math.floor(Date.now() / 1000), Math.floor(before / 1000) + 1);
  utimesSync(users, stamp, stamp);
  untilLogin(mailbox.address, mailbox.password, false);
}

// Makes Dovecot number the mailbox anew under another UIDVALIDITY, as after a server move: the
// UID list starts over with a new validity and the indexes are dropped.
export function renumber(address) {
  const maildir = path.join(env.MAIL_ROOT, address.split('@')[0], 'Maildir');
  const list = path.join(maildir, 'dovecot-uidlist');
  const validity = Number(readFileSync(list, 'utf8').match(/ V(\d+)/)[1]) + 7;
  for (const name of readdirSync(maildir)) {
    if (name.startsWith('dovecot')) rmSync(path.join(maildir, name), { force: true });
  }
  writeFileSync(list, `3 V${validity} N1\n`);
  chownSync(list, NOBODY, NOBODY);
  for (const sub of ['cur', 'new']) {
    // Messages already seen by Dovecot sit in cur/ with their flags; they count as new arrivals again.
    for (const name of readdirSync(path.join(maildir, sub))) {
      if (sub === 'cur') renameSync(path.join(maildir, sub, name), path.join(maildir, 'new', name.split(':')[0]));
    }
  }
}

// Whether the server still shows the message with this UID as unseen.
export function unseenUids({ address, password }) {
  const out = execFileSync('curl', ['-sS', '--cacert', env.CA_FILE, '-u', `${address}:${password}`,
    `imaps://127.0.0.1:${imapPort}/INBOX`, '-X', 'UID SEARCH UNSEEN'], { encoding: 'utf8' });
  return (out.match(/^\* SEARCH(.*)$/m)?.[1] ?? '').trim().split(/\s+/).filter(Boolean).map(Number);
}

// A known contact of the workspace (its company has a lead assigned to `assignee`), made directly in
// the database, as the CRM would have it.
export function knownContact(adminSql, workspaceId, { name, address, company, assignee = null }) {
  const companyId = randomUUID();
  const contactId = randomUUID();
  const leadId = randomUUID();
  const q = (v) => (v === null ? 'NULL' : `'${String(v).replaceAll("'", "''")}'`);
  adminSql(`INSERT INTO public.companies (id, workspace_id, name) VALUES (${q(companyId)}, ${q(workspaceId)}, ${q(company)});
    INSERT INTO public.contacts (id, workspace_id, company_id, full_name, business_email)
      VALUES (${q(contactId)}, ${q(workspaceId)}, ${q(companyId)}, ${q(name)}, ${q(address)});
    INSERT INTO public.leads (id, workspace_id, company_id, primary_contact_id, assigned_to, score)
      VALUES (${q(leadId)}, ${q(workspaceId)}, ${q(companyId)}, ${q(contactId)}, ${q(assignee)}, 70);`);
  return { companyId, contactId, leadId, name, address, company };
}
