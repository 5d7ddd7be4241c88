// Links meant for a new window (target "_blank", or Ctrl/Shift held) open in the system's handler
// when they are web, mail or phone links; everything else stays with the web view.
(function () {
  const EXTERNAL_PROTOCOLS = ["http:", "https:", "mailto:", "tel:"];

  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.composedPath().find((node) => node instanceof HTMLAnchorElement);
    if (!anchor || !anchor.href) return;
    if (anchor.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(anchor.href);
    } catch {
      return;
    }
    if (!EXTERNAL_PROTOCOLS.includes(url.protocol)) return;
    event.preventDefault();
    window.__SHELL_INTERNALS__.invoke("plugin:opener|open_url", { url: url.toString() }).catch(() => {});
  });
})();
