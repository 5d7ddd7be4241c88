// Measures one wait in the page (not a test): from an action to the first feedback (a loading state
// or the content itself) and to the content, and how long the main thread was held meanwhile. The
// blocks are the gaps of a 10 ms ticker, so the same figure comes from engines without long-task
// entries (the desktop window's). Self-contained, so the Chromium scripts can pass it to the page.

export interface WaitFigures {
  /** Milliseconds from the action to a loading state or the content in the document; null if neither came. */
  feedbackMs: number | null;
  /** Milliseconds from the action to the content; null if it did not come in time. */
  contentMs: number | null;
  /** The longest time the main thread was held without the ticker running, in milliseconds. */
  longestBlockMs: number;
  /** The sum of the held times above 50 ms each. */
  blockedMs: number;
}

export function measureWait(start: () => void, feedback: () => boolean, content: () => boolean, timeoutMs = 30_000): Promise<WaitFigures> {
  return new Promise((resolve) => {
    const t0 = performance.now();
    let feedbackMs: number | null = null;
    let contentMs: number | null = null;
    let longestBlockMs = 0;
    let blockedMs = 0;
    let last = t0;
    const look = () => {
      const now = performance.now() - t0;
      if (feedbackMs === null && (feedback() || content())) feedbackMs = now;
      if (contentMs === null && content()) contentMs = now;
    };
    const observer = new MutationObserver(look);
    observer.observe(document.body, { childList: true, subtree: true, attributes: true });
    const ticker = setInterval(() => {
      const now = performance.now();
      const held = now - last - 10;
      last = now;
      longestBlockMs = Math.max(longestBlockMs, held);
      if (held > 50) blockedMs += held;
      // A quiet half second after the content ends the measure.
      if ((contentMs !== null && now - t0 - contentMs > 500) || now - t0 > timeoutMs) {
        clearInterval(ticker);
        observer.disconnect();
        const round = (n: number | null) => (n === null ? null : Math.round(n));
        resolve({ feedbackMs: round(feedbackMs), contentMs: round(contentMs), longestBlockMs: Math.round(Math.max(0, longestBlockMs)), blockedMs: Math.round(blockedMs) });
      }
    }, 10);
    start();
    look();
  });
}
