// What the desktop test host hands a page (RIVO_PAGE_PARAM_<name> in its environment), and the way a
// page hands text back to the test outside the window: a file in the downloads folder.
import { invoke } from "../../frontend/data/hostBridge";

declare global {
  interface Window {
    __RIVO_TEST_PARAMS__?: Readonly<Record<string, string>>;
  }
}

// The named parameter, or "" when the test did not set it.
export function testParam(name: string): string {
  return window.__RIVO_TEST_PARAMS__?.[name] ?? "";
}

// Writes `state` as JSON to ~/Downloads/<fileName> (a second file of one name gets a numbered name).
export function reportToTest(fileName: string, state: unknown): Promise<unknown> {
  return invoke("save_download", { fileName, contents: JSON.stringify(state) });
}
