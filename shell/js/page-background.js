// Tells the host the page's background colour at load and whenever the page changes it, so that
// the window of the next start opens on that colour instead of the engine's white.
(function () {
  "use strict";
  if (window.top !== window) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.rivoPageBackground;
  if (!handler) return;
  let last = null;

  function report() {
    const colour = window.getComputedStyle(document.body).backgroundColor;
    if (colour === last) return;
    last = colour;
    handler.postMessage(colour);
  }

  function watch() {
    report();
    // The page sets its background on the body or the root element; nothing below them counts.
    const observer = new MutationObserver(report);
    for (const element of [document.documentElement, document.body]) {
      observer.observe(element, { attributes: true, attributeFilter: ["style", "class"] });
    }
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", watch);
  else watch();
})();
