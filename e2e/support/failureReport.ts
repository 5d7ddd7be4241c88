// What the watched browsers were doing when a test failed: the requests still without an answer, those
// that failed or were answered with an error status (with the start of the backend's answer), and
// the pages' console errors and shown alerts; then what the lane's stand-in logged meanwhile. A wait
// that runs out says only what it waited for; this says whether the page was still waiting for the
// server, was refused and why, or never asked it. Only what happened since the failed test started
// is reported: a lane's log holds the other files' errors too, some of them on purpose.
import { closeSync, openSync, readSync, statSync } from "node:fs";
import { join } from "node:path";
import type { BrowserContext, Page, Request, Response } from "playwright-core";
import type { TestContext } from "vitest";
import { e2eEnv } from "./env";

const MAX_ENTRIES = 20;
const MAX_LOG_LINES = 40;
/** How much of an error answer's body is shown. */
export const BODY_CHARS = 400;
/** The backend's answers whose bodies say why a request was refused. */
const BACKEND_PATHS = /^\/(rest|auth|storage)\//;

interface Entry {
  /** When it happened: a request's entries when the browser sent the request. */
  at: number;
  line: string;
  /** The start of an error answer's body, read while the test runs on. */
  body?: Promise<string>;
}

interface Watch {
  started: Map<Request, number>;
  failed: Entry[];
  refused: Entry[];
  console: Entry[];
  context: BrowserContext;
}

const watched = new Set<Watch>();
let testStartedAt = 0;

function keep(entries: Entry[], entry: Omit<Entry, "at">, at = Date.now()): void {
  entries.push({ at, ...entry });
  if (entries.length > MAX_ENTRIES) entries.shift();
}

// When the browser sent the request, by its own clock: its answer's event may reach this process
// only after the next test has started. (Requests answered by the test itself carry no time.)
function sentAt(request: Request): number {
  const start = request.timing().startTime;
  return start > 0 ? start : Date.now();
}

/** Whether an answer's body belongs in the report: an error status from the backend's REST, auth or storage. */
export function showsBody(url: string, status: number): boolean {
  return status >= 400 && BACKEND_PATHS.test(new URL(url).pathname);
}

/** A body on one line, cut after BODY_CHARS characters. */
export function clip(body: string): string {
  const flat = body.replace(/\s+/g, " ").trim();
  return flat.length > BODY_CHARS ? `${flat.slice(0, BODY_CHARS)} … (${flat.length} characters)` : flat;
}

function bodyOf(response: Response): Promise<string> {
  return response.text().then(clip, (error: Error) => `(no body: ${error.message.split("\n")[0]})`);
}

/** Starts recording a context's requests and console errors; the returned function stops it. */
export function watchContext(context: BrowserContext): () => void {
  const watch: Watch = { started: new Map(), failed: [], refused: [], console: [], context };
  const onPage = (page: Page) => {
    page.on("console", (message) => {
      if (message.type() === "error" || message.type() === "warning") keep(watch.console, { line: `${message.type()}: ${message.text()}` });
    });
    page.on("pageerror", (error) => keep(watch.console, { line: `page error: ${error.message}` }));
  };
  for (const page of context.pages()) onPage(page);
  context.on("page", onPage);
  context.on("request", (request) => watch.started.set(request, Date.now()));
  context.on("requestfinished", (request) => watch.started.delete(request));
  context.on("response", (response) => {
    const status = response.status();
    if (status < 400) return;
    const line = `${response.request().method()} ${response.url()}: ${status}`;
    keep(watch.refused, showsBody(response.url(), status) ? { line, body: bodyOf(response) } : { line }, sentAt(response.request()));
  });
  context.on("requestfailed", (request) => {
    watch.started.delete(request);
    keep(watch.failed, { line: `${request.method()} ${request.url()}: ${request.failure()?.errorText ?? "failed"}` }, sentAt(request));
  });
  watched.add(watch);
  return () => watched.delete(watch);
}

/** The page's address, where the focus is, and the alerts it shows. */
async function describePage(page: Page): Promise<string[]> {
  const focus = await page
    .evaluate(() => {
      const el = document.activeElement;
      if (!el || el === document.body) return "the page itself";
      return `${el.tagName.toLowerCase()} "${el.getAttribute("aria-label") ?? el.textContent?.slice(0, 40) ?? ""}"`;
    })
    .catch(() => "(unknown)");
  const alerts = await page
    .getByRole("alert")
    .allTextContents()
    .catch(() => []);
  return [`  ${page.url()}, focus on ${focus}`, ...alerts.map((text) => `    alert: ${text}`)];
}

/** The entries since the test started, each with its body's start under it. */
async function sinceStart(entries: Entry[]): Promise<string[]> {
  const lines: string[] = [];
  for (const entry of entries.filter((e) => e.at >= testStartedAt)) {
    lines.push(`  ${entry.line}`);
    if (entry.body) lines.push(`    ${await Promise.race([entry.body, new Promise<string>((resolve) => setTimeout(resolve, 2_000, "(body not read within 2 s)"))])}`);
  }
  return lines;
}

/** The report of every open browser since the test started, or "" when none is open. */
export async function failureReport(): Promise<string> {
  const now = Date.now();
  const parts: string[] = [];
  for (const watch of watched) {
    const open = [...watch.started].map(([request, at]) => `  ${request.method()} ${request.url()} (${now - at} ms)`);
    const pages = (await Promise.all(watch.context.pages().map(describePage))).flat();
    parts.push(
      [
        "pages:",
        ...pages,
        "requests without an answer:",
        ...open,
        "failed requests:",
        ...(await sinceStart(watch.failed)),
        "answers with an error status:",
        ...(await sinceStart(watch.refused)),
        "console:",
        ...(await sinceStart(watch.console)),
      ].join("\n"),
    );
  }
  return parts.join("\n--\n");
}

// The lane's logs, each read from where it ended when the test started.
const LOGS = [
  { file: "gateway.log", name: "gateway.log", keep: () => true },
  { file: "jobs.log", name: "jobs.log", keep: () => true },
  {
    file: "postgres.log",
    name: "postgres.log (errors and what belongs to them)",
    keep: (line: string) => /ERROR|FATAL|PANIC|WARNING|DETAIL|HINT|CONTEXT|STATEMENT|deadlock|timeout/.test(line),
  },
] as const;
let logStarts = new Map<string, number>();

function sizeOf(path: string): number {
  try {
    return statSync(path).size;
  } catch {
    return 0;
  }
}

/** The lines written to `path` after byte `from` (all of it when the file was replaced by a shorter one). */
export function linesSince(path: string, from: number): string[] {
  const size = sizeOf(path);
  const start = from <= size ? from : 0;
  if (size === start) return [];
  const buffer = Buffer.alloc(size - start);
  const fd = openSync(path, "r");
  try {
    readSync(fd, buffer, 0, buffer.length, start);
  } finally {
    closeSync(fd);
  }
  return buffer.toString("utf8").split("\n").filter((line) => line !== "");
}

/** The last lines of a log section, saying how many earlier ones were left out. */
export function logSection(name: string, lines: string[]): string {
  const shown = lines.slice(-MAX_LOG_LINES);
  const left = lines.length - shown.length;
  return [`${name}:`, ...(left > 0 ? [`  (${left} earlier lines)`] : []), ...shown.map((line) => `  ${line}`)].join("\n");
}

/** Marks the start of a test: what is recorded or logged before it is not its report's. */
export function markTestStart(backendDir = e2eEnv().backendDir): void {
  testStartedAt = Date.now();
  logStarts = new Map(LOGS.map(({ file }) => [file, sizeOf(join(backendDir, file))]));
}

/** The lane's logs since the test started, from the instance folder `backendDir`. */
export function laneLogs(backendDir: string): string {
  return LOGS.map(({ file, name, keep }) => logSection(name, linesSince(join(backendDir, file), logStarts.get(file) ?? 0).filter(keep))).join("\n");
}

// A test's report is printed once, by the first hook that sees it failed.
const reported = new WeakSet<object>();

/** Prints the report of a failed test: its browsers' state and what the lane's stand-in logged meanwhile. */
export async function reportIfFailed(context: TestContext): Promise<void> {
  if (context.task.result?.state !== "fail" || reported.has(context.task)) return;
  reported.add(context.task);
  const report = (await failureReport()) || "(no browser open)";
  console.error(`browser state when "${context.task.name}" failed:\n${report}\nthe lane's logs since the test started:\n${laneLogs(e2eEnv().backendDir)}`);
}
