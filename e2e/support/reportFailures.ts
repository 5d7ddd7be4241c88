// Setup file of the browser tests: a failed test prints what its browsers were still waiting for and
// what the lane's stand-in logged last.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, type TestContext } from "vitest";
import { e2eEnv } from "./env";
import { failureReport } from "./failureReport";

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

const reported = new WeakSet<object>();

export async function reportIfFailed(context: TestContext): Promise<void> {
  if (context.task.result?.state !== "fail" || reported.has(context.task)) return;
  reported.add(context.task);
  const report = (await failureReport()) || "(no browser open)";
  console.error(`browser state when "${context.task.name}" failed:\n${report}\nthe lane's logs:\n${laneLogs()}`);
}

// Browsers that a file opens for all its tests are still open here.
afterEach(reportIfFailed);
