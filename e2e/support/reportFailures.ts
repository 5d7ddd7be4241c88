// Setup file of the browser tests: every browser they open is watched, and a failed test prints
// what its browsers were doing and what the lane's stand-in logged while it ran.
import { afterEach, beforeEach } from "vitest";
import { watchOpenedBrowsers } from "./browser";
import { markTestStart, reportIfFailed, watchContext } from "./failureReport";

watchOpenedBrowsers(watchContext);

beforeEach(() => markTestStart());

// Browsers that a file opens for all its tests are still open here.
afterEach(reportIfFailed);
