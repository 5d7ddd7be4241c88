// Runs axe-core inside a page and turns its violations into lines a failed test can print.
import type { Page } from "playwright-core";

export interface Finding {
  screen: string;
  rule: string;
  impact: string;
  help: string;
  /** The CSS path of the element and what axe says about it. */
  target: string;
  html: string;
  summary: string;
}

const FAILING = new Set(["critical", "serious"]);

interface AxeNode {
  target: unknown[];
  html: string;
  failureSummary?: string;
}
interface AxeViolation {
  id: string;
  impact?: string | null;
  help: string;
  nodes: AxeNode[];
}

/** Every violation axe finds on the page as it stands, one finding per element. */
export async function axeViolations(page: Page, axeSource: string): Promise<Omit<Finding, "screen">[]> {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ content: axeSource });
  const violations = await page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run: (context: Document, options: object) => Promise<{ violations: unknown[] }> } }).axe;
    const result = await axe.run(document, { resultTypes: ["violations"] });
    return result.violations as AxeViolation[];
  });
  return violations.flatMap((v) =>
    v.nodes.map((n) => ({
      rule: v.id,
      impact: v.impact ?? "unknown",
      help: v.help,
      target: n.target.map(String).join(" › "),
      html: n.html.slice(0, 200),
      summary: (n.failureSummary ?? "").replace(/\s+/g, " ").slice(0, 300),
    })),
  );
}

/** The critical and serious findings, one line each; the empty text when there are none. */
export function formatViolations(findings: Finding[], all = process.env.RIVO_AXE_ALL === "1"): string {
  return findings
    .filter((f) => all || FAILING.has(f.impact))
    .map((f) => `[${f.impact}] ${f.rule} on ${f.screen}: ${f.target}\n    ${f.html}\n    ${f.summary}`)
    .join("\n");
}

/** Waits until nothing on the page is loading: no spinner (a progress bar without a value) and no skeleton, three polls in a row. */
export async function waitUntilSettled(page: Page): Promise<void> {
  await page.waitForFunction(
    () => {
      const w = window as unknown as { __rivoQuiet?: number };
      const busy = document.querySelector('[role="progressbar"]:not([aria-valuenow]), [data-testid="skeleton"]');
      if (busy) {
        w.__rivoQuiet = 0;
        return false;
      }
      w.__rivoQuiet = (w.__rivoQuiet ?? 0) + 1;
      return w.__rivoQuiet >= 3;
    },
    undefined,
    { polling: 150, timeout: 30_000 },
  );
}
