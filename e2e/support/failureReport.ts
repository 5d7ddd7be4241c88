// What the open browsers were doing when a test failed: the requests still without an answer, those
// that failed or were answered with an error status, and the pages' console errors and shown
// alerts. A wait that runs out says only what it waited for; this says whether the page was still
// waiting for the server, was refused, or never asked it.
import type { BrowserContext, Page, Request } from "playwright-core";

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

async function alertsOf(context: BrowserContext): Promise<string[]> {
  const texts: string[] = [];
  for (const page of context.pages()) {
    const shown = await page
      .getByRole("alert")
      .allTextContents()
      .catch(() => []);
    texts.push(...shown);
  }
  return texts;
}

async function focusOf(page: Page): Promise<string> {
  return page
    .evaluate(() => {
      const el = document.activeElement;
      if (!el || el === document.body) return "the page itself";
      return `${el.tagName.toLowerCase()} "${el.getAttribute("aria-label") ?? el.textContent?.slice(0, 40) ?? ""}"`;
    })
    .catch(() => "(unknown)");
}

/** The report of every open browser, or "" when none is open. */
export async function failureReport(): Promise<string> {
  const now = Date.now();
  const parts: string[] = [];
  for (const watch of watched) {
    const open = [...watch.started].map(([request, at]) => `  ${request.method()} ${request.url()} (${now - at} ms)`);
    const pages = await Promise.all(watch.context.pages().map(async (page) => `  ${page.url()}, focus on ${await focusOf(page)}`));
    const alerts = (await alertsOf(watch.context)).map((text) => `  ${text}`);
    parts.push(
      ["pages:", ...pages, "requests without an answer:", ...open, "failed requests:", ...watch.failed.map((l) => `  ${l}`)]
        .concat(["answers with an error status:", ...watch.refused.map((l) => `  ${l}`)])
        .concat(["console:", ...watch.console.map((l) => `  ${l}`), "alerts:", ...alerts])
        .join("\n"),
    );
  }
  return parts.join("\n--\n");
}
