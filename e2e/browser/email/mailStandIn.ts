// A stand-in of its own for the e-mail tests: private mail servers (Dovecot for IMAP and submission,
// OpenSMTPD delivering every …@test.rivo address, their own test CA), a backend instance with demo
// data whose job runner keeps a manual clock and sends through those servers, and a page server
// pointing at it. The suite's shared stand-in has no mail servers and no relay, so no mail could be
// fetched or sent there. Needs root (the mail servers drop to their own users).
import { execFileSync } from "node:child_process";
import { chmodSync, chownSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { randomBytes } from "node:crypto";
import { join, resolve } from "node:path";
import { startBackend, type BackendInstance } from "../../support/backend";
import { freePort, startPageServer, type PageServer } from "../../support/pageServer";

const ROOT = resolve(__dirname, "../../..");
const MAIL_SERVERS = join(ROOT, "scripts/mail-servers");
const BACKEND = join(ROOT, "scripts/backend");
const NOBODY = 65534;

export interface Mailbox {
  address: string;
  password: string;
}

export interface MailStandIn {
  origin: string;
  backend: BackendInstance;
  imapPort: number;
  /** A mailbox of the test domain that may log in. */
  newMailbox(prefix: string): Mailbox;
  /** Puts a mail into the mailbox as a mail server would. */
  deliver(address: string, raw: string): void;
  /** How many mails lie in the mailbox. */
  mailCount(address: string): number;
  /** Moves the runner's clock on and runs what is then due; resolves when that round is over. */
  tick(seconds?: number): Promise<void>;
  /** Statements as the database's superuser, for fixtures no client could make. */
  sql(statements: string): string;
  stop(): Promise<void>;
}

function readEnv(file: string): Record<string, string> {
  const values: Record<string, string> = {};
  for (const line of readFileSync(file, "utf8").split("\n")) {
    const match = /^([A-Z_]+)=(.*)$/.exec(line.trim());
    if (match) values[match[1]!] = match[2]!;
  }
  return values;
}

async function post(url: string): Promise<void> {
  const answer = await fetch(url, { method: "POST" });
  if (!answer.ok) throw new Error(`${url}: ${answer.status} ${await answer.text()}`);
}

export async function startMailStandIn(): Promise<MailStandIn> {
  const dir = mkdtempSync("/tmp/rivo-e2e-mail-");
  chmodSync(dir, 0o711); // the mail servers' own users must reach their folder inside it
  const mailDir = join(dir, "servers");
  const stops: (() => Promise<void>)[] = [];
  const stop = async () => {
    for (const step of stops.reverse()) await step().catch(() => undefined);
    rmSync(dir, { recursive: true, force: true });
  };
  try {
    execFileSync(MAIL_SERVERS, ["start", mailDir], { stdio: "pipe" });
    stops.push(async () => void execFileSync(MAIL_SERVERS, ["stop", mailDir], { stdio: "pipe" }));
    const servers = readEnv(join(mailDir, "servers.env"));
    const pagePort = await freePort();
    const origin = `http://127.0.0.1:${pagePort}`;
    const backend = await startBackend([origin], [], {
      RIVO_JOBS_CLOCK: "manual",
      RIVO_MAIL_ALLOW_LOOPBACK: "true",
      RIVO_MAIL_CA_FILE: servers.CA_FILE!,
      RIVO_MAIL_RELAY: `127.0.0.1:${servers.SUBMISSION_PORT}:starttls`,
    });
    stops.push(() => backend.stop());
    if (!backend.jobsControlUrl) throw new Error("the stand-in's job runner has no control address");
    const page: PageServer = await startPageServer(pagePort, backend.url, backend.key, backend.captureUrl, "e2e-vite-cache-mail");
    stops.push(() => page.close());

    const logTail = () => {
      try {
        return readFileSync(join(mailDir, "dovecot.log"), "utf8").split("\n").slice(-15).join("\n");
      } catch {
        return "(no log)";
      }
    };
    const maildir = (address: string) => join(servers.MAIL_ROOT!, address.split("@")[0]!, "Maildir");
    let counter = 0;
    return {
      origin,
      backend,
      imapPort: Number(servers.IMAP_PORT),
      newMailbox(prefix) {
        counter += 1;
        const mailbox = { address: `${prefix}-${process.pid}-${counter}@test.rivo`, password: randomBytes(9).toString("base64url") };
        execFileSync(MAIL_SERVERS, ["add-user", mailDir, mailbox.address, mailbox.password]);
        // Dovecot looks at its user list at most once a second, and answers a failed login only after
        // seconds: so the first try waits a second, and the login is then tried until it works.
        const pause = (ms: number) => Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
        pause(1_100);
        // A loaded machine starts Dovecot's auth process late; a minute is the guard, not the wait.
        const end = Date.now() + 60_000;
        for (;;) {
          try {
            execFileSync("doveadm", ["-c", join(mailDir, "dovecot.conf"), "auth", "test", mailbox.address, mailbox.password], { stdio: "ignore" });
            return mailbox;
          } catch {
            if (Date.now() > end) throw new Error(`${mailbox.address} cannot log in; Dovecot's log ends:\n${logTail()}`);
            pause(200);
          }
        }
      },
      deliver(address, raw) {
        const root = maildir(address);
        for (const sub of ["", "tmp", "new", "cur"]) {
          const folder = join(root, sub);
          if (!existsSync(folder)) {
            mkdirSync(folder, { recursive: true });
            chownSync(folder, NOBODY, NOBODY);
          }
        }
        counter += 1;
        const name = `${Date.now()}.${process.pid}_${counter}.e2e`;
        writeFileSync(join(root, "tmp", name), raw);
        chownSync(join(root, "tmp", name), NOBODY, NOBODY);
        renameSync(join(root, "tmp", name), join(root, "new", name));
      },
      mailCount(address) {
        return ["new", "cur"].reduce((n, sub) => {
          const folder = join(maildir(address), sub);
          return n + (existsSync(folder) ? readdirSync(folder).length : 0);
        }, 0);
      },
      tick: (seconds = 120) => post(`${backend.jobsControlUrl}/advance?seconds=${seconds}`),
      sql: (statements) =>
        execFileSync(BACKEND, ["psql", "-tA", "-f", "-"], { input: statements, env: { ...process.env, RIVO_BACKEND_DIR: backend.dir }, encoding: "utf8" }),
      stop,
    };
  } catch (error) {
    await stop();
    throw error;
  }
}

/** A plain-text mail with CRLF line ends. */
export function rawMail({ from, to, subject, body }: { from: string; to: string; subject: string; body: string }): string {
  return [
    `From: ${from}`,
    `To: ${to}`,
    `Subject: ${subject}`,
    `Date: ${new Date().toUTCString().replace("GMT", "+0000")}`,
    `Message-ID: <${randomBytes(8).toString("hex")}@test.rivo>`,
    "MIME-Version: 1.0",
    "Content-Type: text/plain; charset=utf-8",
    "Content-Transfer-Encoding: 8bit",
    "",
    body,
  ].join("\r\n");
}
