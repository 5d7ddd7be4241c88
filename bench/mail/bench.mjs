// Fetches a mailbox of 10 and one of 1,000 generated German mails in one round of the job runner
// and compares the cost per message, round by round (RIVO_BENCH_ROUNDS, default 5). Connecting and
// logging in happen once per mailbox and are shown apart; the ratio is that of the per-message costs
// without them.
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import path from 'node:path';
import { signedIn, ids } from '../../backend/conformance/helpers.mjs';
import { deliver, rawMail, tick, connect, fetchReport } from '../../backend/conformance/mail_servers.mjs';
import { benchRounds, figure, median, printLoad, ratios, shown } from '../lib/figures.mjs';

const rounds = benchRounds(5);
const sizes = [10, 1000];

// A deterministic mix: requests and call-back wishes from known contacts of the demo data and from
// strangers, appointment wishes, invoices, newsletters, and replies within earlier conversations.
const known = ['frauke.petersen@nordlicht-events.de', 'soenke.hansen@tsv-eiderstedt.de', 'k.brandt@ostsee-arena.de'];
const bodies = [
  ['Anfrage Bandenwerbung', 'Guten Tag,\r\n\r\nkönnten Sie uns ein Angebot für zwölf Bandenmeter schicken? Gern auch mit LED-Variante.\r\n\r\nViele Grüße'],
  ['Rückrufbitte', 'Hallo,\r\n\r\nbitte rufen Sie mich zurück, es geht um das Sommerfest.\r\n\r\nBeste Grüße'],
  ['Terminvorschlag', 'Hallo,\r\n\r\nhätten Sie nächsten Dienstag um 10 Uhr Zeit für ein Treffen bei uns vor Ort?\r\n\r\nGruß'],
  ['Rechnung 2026-0417', 'Sehr geehrte Damen und Herren,\r\n\r\nanbei die Rechnung, zahlbar per Überweisung bis zum Monatsende.\r\n\r\nIhre Buchhaltung'],
  ['Kurze Frage', 'Hallo, gilt die Preisliste vom Herbst noch?\r\n\r\nGruß'],
];

const mailServers = new URL('../../scripts/mail-servers', import.meta.url).pathname;
const pause = (ms) => Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
let boxes = 0;
// A new mailbox that may log in. Dovecot looks at its user list at most once a second and answers a
// failed login only after seconds, so the first try waits a second; a loaded machine starts its auth
// process late, so the login is then tried for up to a minute.
function newMailbox(prefix) {
  boxes += 1;
  const box = { address: `${prefix}-${process.pid}-${boxes}@test.rivo`, password: randomBytes(9).toString('base64url') };
  execFileSync(mailServers, ['add-user', process.env.RIVO_MAIL_DIR, box.address, box.password]);
  pause(1100);
  const end = Date.now() + 60000;
  for (;;) {
    try {
      execFileSync('doveadm', ['-c', path.join(process.env.RIVO_MAIL_DIR, 'dovecot.conf'), 'auth', 'test', box.address, box.password],
        { stdio: 'ignore' });
      return box;
    } catch {
      if (Date.now() > end) throw new Error(`${box.address} cannot log in after a minute`);
      pause(200);
    }
  }
}

function mailbox(n, to) {
  let seed = 42;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const sent = [];
  const mails = [];
  for (let i = 0; i < n; i += 1) {
    const r = random();
    const [subject, body] = bodies[i % bodies.length];
    const messageId = `bench-${to}-${i}@example.org`;
    const from = r < 0.3 ? known[i % known.length] : `absender${i % 37}@example.org`;
    const replyTo = sent.length > 0 && r > 0.7 ? sent[Math.floor(random() * sent.length)] : undefined;
    const headers = r > 0.15 && r < 0.3 ? { 'List-Unsubscribe': '<mailto:off@news.example>' } : {};
    mails.push(rawMail({
      from, to, messageId, headers, inReplyTo: replyTo, references: replyTo ? [replyTo] : undefined,
      subject: replyTo ? `Re: ${subject}` : `${subject} ${i}`, body: `${body}\r\n\r\n${'Weitere Einzelheiten folgen. '.repeat(1 + (i % 6))}`,
    }));
    sent.push(messageId);
  }
  return mails;
}

const { client: anna } = await signedIn('anna@demo.rivo');
const results = Object.fromEntries(sizes.map((n) => [n, []]));
for (let round = 0; round < rounds; round += 1) {
  const boxes = sizes.map((n) => ({ n, box: newMailbox(`bench${n}`) }));
  for (const b of boxes) b.account = await connect(anna, ids.nord, b.box);
  await tick();  // the empty mailboxes' first fetch
  for (const b of boxes) for (const raw of mailbox(b.n, b.box.address)) deliver(b.box.address, raw);
  const report = await tick();
  for (const b of boxes) {
    const r = fetchReport(report, b.account);
    if (r.stored !== b.n) throw new Error(`mailbox of ${b.n}: stored ${r.stored} (${JSON.stringify(r)})`);
    results[b.n].push(r.timings_ms);
    await anna.rpc('disconnect_imap_mailbox', { p_email_account_id: b.account });
  }
}

const parts = ['imap', 'mime', 'analysis', 'sql'];
const perMessage = {};
console.log(`messages | connect ms | per message ms: imap    mime analysis     sql |   total (medians of ${rounds} rounds)`);
for (const n of sizes) {
  const m = Object.fromEntries(['connect', ...parts].map((p) => [p, median(results[n].map((t) => t[p]))]));
  perMessage[n] = results[n].map((t) => parts.reduce((s, p) => s + t[p], 0) / n);
  const cell = (p) => (m[p] / n).toFixed(3).padStart(7);
  console.log(`${String(n).padStart(8)} | ${m.connect.toFixed(1).padStart(10)} |                ${parts.map(cell).join(' ')} | ${median(perMessage[n]).toFixed(3).padStart(7)}`);
}
const ratio = ratios(perMessage[1000], perMessage[10]);
console.log(`mail fetch: per-message cost 1,000 vs 10 messages: ratio ${shown(ratio)} (median, min–max; target <= 1.2)`);
figure('mail_per_message_1000/10', ratio, 1.2);
printLoad();
