// The labels of the window and web view this page lives in (the program has one of each).
(function () {
  window.__SHELL_INTERNALS__.metadata = {
    currentWindow: { label: "main" },
    currentWebview: { windowLabel: "main", label: "main" },
  };
})();
