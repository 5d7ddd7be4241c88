// Setup file of the browser tests: a failed test prints what its browsers were still waiting for.
import { afterEach, type TestContext } from "vitest";
import { failureReport } from "./failureReport";

export async function reportIfFailed(context: TestContext): Promise<void> {
  if (context.task.result?.state !== "fail") return;
  const report = await failureReport();
  if (report !== "") console.error(`browser state when "${context.task.name}" failed:\n${report}`);
}

// Browsers that a file opens for all its tests are still open here.
afterEach(reportIfFailed);
