// Test-only probe injected by rivo_desktop_probe. It proves four things through the document
// title: host scripts run in app pages, the page's own script ran (the interface rendered into
// #root), local storage written by an earlier run is still there, and the page origin's answers
// carry their Content-Type header (of "/", a route and the icon, joined by ";").
(function () {
  "use strict";
  var key = "rivo.desktop-probe";
  var previous = window.localStorage.getItem(key);
  window.localStorage.setItem(key, "__RUN_TOKEN__");

  function contentTypes() {
    return Promise.all(
      ["/", "/crm/leads", "/favicon.ico"].map(function (path) {
        return fetch(path).then(function (answer) {
          return answer.headers.get("content-type");
        });
      }),
    ).then(function (types) {
      return types.join(";");
    }, String);
  }

  function reportOnceRendered() {
    var root = document.getElementById("root");
    if (root && root.childElementCount > 0) {
      contentTypes().then(function (types) {
        document.title = "probe|" + (previous === null ? "none" : previous) + "|rendered|" + types;
      });
      return;
    }
    window.requestAnimationFrame(reportOnceRendered);
  }
  document.addEventListener("DOMContentLoaded", reportOnceRendered);
})();
