// What most drivers do in the window: render the application, drive it, and hand the outcome to
// the test outside as one report.
import { createRoot } from "react-dom/client";
import { App } from "../../frontend/ui/App";
import "../../frontend/ui/fonts";
import { reportToTest } from "./params";

export interface DriveOptions {
  /** What the drive has done so far, named in the report of a failure. */
  steps?: readonly string[];
  /** Runs before the application renders (the fault drivers put their stand-in server in place). */
  before?: () => void;
  /** A failure reports the end of the screen's text, not its start: a sheet open over the screen stands there. */
  screenEnd?: boolean;
}

/** Renders the application into the page's root; false on a page without one. */
export function renderApp(): boolean {
  const container = document.getElementById("root");
  if (!container) return false;
  createRoot(container).render(<App />);
  return true;
}

/**
 * Renders the application and runs `drive` in it. What the drive returns is reported to the test as
 * `fileName` with "ok": true unless it says otherwise; a failure as "ok": false with the steps done,
 * the error, the address and the screen's text.
 */
export function driveApp(fileName: string, drive: () => Promise<Record<string, unknown> | void>, options: DriveOptions = {}): void {
  if (!document.getElementById("root")) return;
  options.before?.();
  renderApp();
  drive().then(
    (result) => report(fileName, { ok: true, ...result }),
    (error: unknown) => {
      const screen = document.body.innerText;
      report(fileName, {
        ok: false,
        steps: options.steps,
        error: error instanceof Error ? error.message : String(error),
        path: location.pathname,
        screen: options.screenEnd ? screen.slice(-400) : screen.slice(0, 400),
      });
    },
  );
}

function report(fileName: string, state: Record<string, unknown>) {
  console.info(fileName, JSON.stringify(state));
  void reportToTest(fileName, state);
}
