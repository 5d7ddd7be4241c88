// Test-only probe injected by rivo_desktop_probe. It proves three things through the document
// title: host scripts run in app pages, the page's own script ran (the interface rendered into
// #root), and local storage written by an earlier run is still there.
(function () {
  "use strict";
  var key = "rivo.desktop-probe";
  var previous = window.localStorage.getItem(key);
  window.localStorage.setItem(key, "__RUN_TOKEN__");

  function reportOnceRendered() {
    var root = document.getElementById("root");
    if (root && root.childElementCount > 0) {
      document.title = "probe|" + (previous === null ? "none" : previous) + "|rendered";
      return;
    }
    window.requestAnimationFrame(reportOnceRendered);
  }
  document.addEventListener("DOMContentLoaded", reportOnceRendered);
})();
