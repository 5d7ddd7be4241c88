// Times a click in a page benchmark: from the click on a control, found by its accessible name,
// until a condition holds in the page and the frame with it has been painted.
import type { Page } from "playwright-core";

/**
 * Clicks the button or link named `name` (its aria-label, else its text) and resolves with the
 * milliseconds, by the page's clock, until `done(arg)` holds and has been painted. `done` runs in
 * the page: it may use its argument and the page's globals, nothing of the benchmark's scope.
 */
export function timeClick<A extends string | number | boolean | null>(page: Page, name: string, done: (arg: A) => boolean, arg: A): Promise<number> {
  return page.evaluate(
    async ({ name, done, arg }) => {
      const holds = () => (new Function("arg", `return (${done})(arg);`) as (value: unknown) => boolean)(arg);
      const target = [...document.querySelectorAll<HTMLElement>("button, a, [role=button], [role=link]")].find(
        (el) => (el.getAttribute("aria-label") ?? el.textContent ?? "").trim() === name,
      );
      if (!target) throw new Error(`no control named ${name}`);
      const start = performance.now();
      target.click();
      await new Promise<void>((resolve) => {
        if (holds()) return resolve();
        const observer = new MutationObserver(() => {
          if (holds()) {
            observer.disconnect();
            resolve();
          }
        });
        observer.observe(document.body, { subtree: true, childList: true, characterData: true });
      });
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      return performance.now() - start;
    },
    { name, done: done.toString(), arg },
  );
}
