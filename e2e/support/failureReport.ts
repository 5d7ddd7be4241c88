// What the watched browsers were doing when a test failed: the requests still without an answer, those
// that failed or were answered with an error status, and the pages' console errors and shown
// alerts. A wait that runs out says only what it waited for; this says whether the page was still
// waiting for the server, was refused, or never asked it.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { BrowserContext, Page, Request } from "playwright-core";
import type { TestContext } from "vitest";
import { e2eEnv } from "./env";

const MAX_LINES = 20;

interface Watch {
  started: Map<Request, number>;
  failed: string[];
  refused: string[];
  console: string[];
  context: BrowserContext;
}

const watched = new Set<Watch>();

function keep(lines: string[], line: string): void {
  lines.push(line);
  if (lines.length > MAX_LINES) lines.shift();
}

/** Starts recording a context's requests and console errors; the returned function stops it. */
export function watchContext(context: BrowserContext): () => void {
  const watch: Watch = { started: new Map(), failed: [], refused: [], console: [], context };
  const onPage = (page: Page) => {
    page.on("console", (message) => {
      if (message.type() === "error" || message.type() === "warning") keep(watch.console, `${message.type()}: ${message.text()}`);
    });
    page.on("pageerror", (error) => keep(watch.console, `page error: ${error.message}`));
  };
  for (const page of context.pages()) onPage(page);
  context.on("page", onPage);
  context.on("request", (request) => watch.started.set(request, Date.now()));
  context.on("requestfinished", (request) => watch.started.delete(request));
  context.on("response", (response) => {
    if (response.status() >= 400) keep(watch.refused, `${response.request().method()} ${response.url()}: ${response.status()}`);
  });
  context.on("requestfailed", (request) => {
    watch.started.delete(request);
    keep(watch.failed, `${request.method()} ${request.url()}: ${request.failure()?.errorText ?? "failed"}`);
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

/** The report of every open browser, or "" when none is open. */
export async function failureReport(): Promise<string> {
  const now = Date.now();
  const parts: string[] = [];
  for (const watch of watched) {
    const open = [...watch.started].map(([request, at]) => `  ${request.method()} ${request.url()} (${now - at} ms)`);
    const pages = (await Promise.all(watch.context.pages().map(describePage))).flat();
    parts.push(
      ["pages:", ...pages, "requests without an answer:", ...open, "failed requests:", ...watch.failed.map((l) => `  ${l}`)]
        .concat(["answers with an error status:", ...watch.refused.map((l) => `  ${l}`)])
        .concat(["console:", ...watch.console.map((l) => `  ${l}`)])
        .join("\n"),
    );
  }
  return parts.join("\n--\n");
}

const LOG_LINES = 12;

function lastLines(file: string, keep: (line: string) => boolean = () => true): string[] {
  try {
    return readFileSync(file, "utf8")
      .split("\n")
      .filter((line) => line !== "" && keep(line))
      .slice(-LOG_LINES);
  } catch {
    return [];
  }
}

function laneLogs(): string {
  const dir = e2eEnv().backendDir;
  const parts = [
    ["gateway.log", lastLines(join(dir, "gateway.log"))],
    ["jobs.log", lastLines(join(dir, "jobs.log"))],
    ["postgres.log (errors)", lastLines(join(dir, "postgres.log"), (line) => /ERROR|FATAL|PANIC|deadlock|timeout/.test(line))],
  ] as const;
  return parts.map(([name, lines]) => [`${name}:`, ...lines.map((line) => `  ${line}`)].join("\n")).join("\n");
}

// A test's report is printed once, by the first hook that sees it failed.
const reported = new WeakSet<object>();

/** Prints the report of a failed test: its browsers' state and the lane's last log lines. */
export async function reportIfFailed(context: TestContext): Promise<void> {
  if (context.task.result?.state !== "fail" || reported.has(context.task)) return;
  reported.add(context.task);
  const report = (await failureReport()) || "(no browser open)";
  console.error(`browser state when "${context.task.name}" failed:\n${report}\nthe lane's logs:\n${laneLogs()}`);
}
