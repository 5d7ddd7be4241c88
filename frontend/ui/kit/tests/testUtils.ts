import { act, fireEvent } from "@testing-library/react";

/** Resizes the jsdom window and tells the breakpoint hooks. */
export function setWindowWidth(width: number): void {
  act(() => {
    Object.defineProperty(window, "innerWidth", { configurable: true, writable: true, value: width });
    window.dispatchEvent(new Event("resize"));
  });
}

/** One full press of a key: key-down then key-up, as the window sees it. */
export function pressKey(key: string): void {
  fireEvent.keyDown(document.activeElement ?? document.body, { key });
  // The key-up goes to wherever the focus is after the key-down was handled.
  fireEvent.keyUp(document.activeElement ?? document.body, { key });
}

/**
 * jsdom lays nothing out, so every scroll area reports a height of 0 and virtualised lists show no
 * rows. This gives scroll areas the visible height a window would; returns the undo.
 */
export function emulateScrollAreaHeight(height = 400): () => void {
  const original = Object.getOwnPropertyDescriptor(HTMLElement.prototype, "clientHeight");
  Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => height });
  return () => {
    if (original) Object.defineProperty(HTMLElement.prototype, "clientHeight", original);
  };
}
