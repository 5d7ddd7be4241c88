// How many browser test files run at one moment. Each needs a lane of its own (a stand-in and a page
// server) and a Chromium, so a small machine runs them one after another.
import { availableParallelism } from "node:os";

export function e2eWorkers(): number {
  const asked = Number(process.env.RIVO_E2E_WORKERS ?? "");
  if (Number.isInteger(asked) && asked > 0) return asked;
  return availableParallelism() >= 4 ? 3 : 1;
}
