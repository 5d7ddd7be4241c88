// Test-only probe for the navigation rules: a script-driven navigation away from the app is
// refused without being handed on; a user's click on an outside link goes to the opener and the
// page stays where it is. Reports through the document title.
(function () {
  "use strict";
  document.addEventListener("DOMContentLoaded", function () {
    window.location.href = "https://example.com/scripted";
    var link = document.createElement("a");
    link.href = "https://example.com/clicked";
    link.textContent = "outside link";
    link.style.cssText = "position:fixed;inset:0;z-index:2147483647;display:block;background:#fff";
    document.body.appendChild(link);
    window.addEventListener("click", function () {
      window.setTimeout(function () {
        document.title = "probe|after-click|" + window.location.href;
      }, 1000);
    });
    window.setTimeout(function () {
      document.title = "probe|ready|" + window.location.href;
    }, 500);
  });
})();
