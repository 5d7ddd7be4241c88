// Setup file of the browser tests: every browser they open is watched, and a failed test prints
// what its browsers were doing and what the lane's stand-in logged last.
import { afterEach } from "vitest";
import { watchOpenedBrowsers } from "./browser";
import { reportIfFailed, watchContext } from "./failureReport";

watchOpenedBrowsers(watchContext);

// Browsers that a file opens for all its tests are still open here.
afterEach(reportIfFailed);
