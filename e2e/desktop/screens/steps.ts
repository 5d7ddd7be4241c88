// The hand-over between the screenshot driver inside the window and screenshots.sh outside it. The
// driver writes a numbered step file to the downloads folder ("step-0001.txt": a picture to take, a
// window width to set, or the end) and waits until the script presses F8, which it does once the
// picture is taken or the window has its new width. F8 is taken before the page sees it.
import { reportToTest } from "../params";
import { until } from "../interact";

let step = 0;
let acknowledged: (() => void) | null = null;

window.addEventListener(
  "keydown",
  (event) => {
    if (event.key !== "F8") return;
    event.preventDefault();
    event.stopImmediatePropagation();
    acknowledged?.();
    acknowledged = null;
  },
  true,
);

async function handOver(state: Record<string, unknown>): Promise<void> {
  step += 1;
  const answered = new Promise<void>((resolve) => {
    acknowledged = resolve;
  });
  await reportToTest(`step-${String(step).padStart(4, "0")}.txt`, state);
  await answered;
}

const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/** Fonts loaded, sheets and toasts faded in, two frames painted. */
export async function settled(): Promise<void> {
  await document.fonts.ready;
  await until(
    "animations to end",
    () => document.getAnimations().every((a) => a.playState !== "running" || a.effect?.getTiming().iterations === Infinity),
    10_000,
  ).catch(() => undefined);
  await frame();
  await frame();
}

/** Asks the script to photograph the window as `name`; `error` marks a screen that did not show. */
export async function photograph(name: string, error?: string): Promise<void> {
  await settled();
  await handOver(error ? { shot: name, error } : { shot: name });
}

/** Asks the script to give the window this width (the height stays) and waits until it has it. */
export async function resizeTo(width: number): Promise<void> {
  await handOver({ width });
  await until(`a window ${width} wide`, () => window.innerWidth === width, 20_000);
}

/** Tells the script that every picture is taken; it closes the window then. */
export async function finished(summary: Record<string, unknown>): Promise<void> {
  step += 1;
  await reportToTest(`step-${String(step).padStart(4, "0")}.txt`, { done: true, ...summary });
}
