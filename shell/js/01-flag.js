// Tells the page it runs inside the desktop host and creates the bridge object the next scripts fill.
(function () {
  Object.defineProperty(window, "isDesktopShell", { value: true, writable: false, configurable: false });
  Object.defineProperty(window, "__SHELL_INTERNALS__", { value: {}, writable: false, configurable: false });
})();
