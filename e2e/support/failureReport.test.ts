// The failure report keeps to the failed test: log lines written before it started and answers
// that came before it are left out (a lane's log holds other files' errors, some on purpose), and an
// error answer of the backend shows the start of its body. Real files, a real server, Chromium.
import { appendFileSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser } from "./browser";
import { BODY_CHARS, failureReport, laneLogs, markTestStart } from "./failureReport";

const dir = mkdtempSync(join(tmpdir(), "rivo-report-"));
const refusal = JSON.stringify({ code: "P0001", message: "company_not_found", details: "x".repeat(1_000) });
let server: Server;
let base: string;

beforeAll(async () => {
  server = createServer((request, answer) => {
    const [status, body] =
      request.url === "/rest/v1/rpc/register_document" ? [400, refusal]
      : request.url === "/auth/v1/token" ? [400, '{"error":"invalid_grant","error_description":"Invalid login credentials"}']
      : request.url === "/other/page" ? [404, "not a backend answer"]
      : request.url === "/rest/v1/leads" ? [200, "[]"]
      : [400, '{"message":"lead_not_found, left by another file"}'];
    answer.writeHead(status, { "Content-Type": "application/json" }).end(body);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(async () => {
  await new Promise((resolve) => server.close(resolve));
  rmSync(dir, { recursive: true, force: true });
});

describe("the failure report", () => {
  it("gives the lane's log lines written since the test started, of the database only its errors with what belongs to them", () => {
    writeFileSync(join(dir, "gateway.log"), "POST /rest/v1/rpc/add_lead_note 400 (an earlier file)\n");
    writeFileSync(join(dir, "postgres.log"), "ERROR:  lead_not_found\n");
    markTestStart(dir);
    appendFileSync(join(dir, "gateway.log"), "POST /rest/v1/rpc/register_document 400\n");
    appendFileSync(join(dir, "jobs.log"), "outbox: 1 mail sent\n");
    appendFileSync(join(dir, "postgres.log"), "LOG:  checkpoint starting: time\nERROR:  company_not_found\nSTATEMENT:  SELECT public.register_document($1)\n");
    expect(laneLogs(dir).split("\n")).toEqual([
      "gateway.log:",
      "  POST /rest/v1/rpc/register_document 400",
      "jobs.log:",
      "  outbox: 1 mail sent",
      "postgres.log (errors and what belongs to them):",
      "  ERROR:  company_not_found",
      "  STATEMENT:  SELECT public.register_document($1)",
    ]);
    // A log started afresh (a restarted stand-in) is read from its start.
    writeFileSync(join(dir, "jobs.log"), "started\n");
    expect(laneLogs(dir)).toContain("jobs.log:\n  started\n");
  });

  it("shows an error answer of the backend with the start of its body, and nothing from before the test", async () => {
    const session = await openBrowser();
    try {
      const page = await session.context.newPage();
      await page.goto(`${base}/other/page`);
      await page.evaluate(() => fetch("/rest/v1/rpc/add_lead_note", { method: "POST" }));
      markTestStart(dir);
      await page.evaluate(async () => {
        for (const path of ["/rest/v1/rpc/register_document", "/auth/v1/token", "/other/page", "/rest/v1/leads"]) await fetch(path, { method: "POST" });
      });
      const report = await failureReport();
      const answers = report.slice(report.indexOf("answers with an error status:"), report.indexOf("console:")).split("\n").slice(1, -1);
      expect(answers).toEqual([
        `  POST ${base}/rest/v1/rpc/register_document: 400`,
        `    ${refusal.slice(0, BODY_CHARS)} … (${refusal.length} characters)`,
        `  POST ${base}/auth/v1/token: 400`,
        '    {"error":"invalid_grant","error_description":"Invalid login credentials"}',
        `  POST ${base}/other/page: 404`,
      ]);
    } finally {
      await session.close();
    }
  });
});
