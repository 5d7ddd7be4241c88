// Test-only probe for the page's context menu: a text field holding selected text in the top left
// quarter and a bare page everywhere else, covering the app's own screen. Reports
// "probe|ready|<loads>" through the document title once both are in place, <loads> counting the
// loads of this page in this run (a reload would report 2).
(function () {
  "use strict";
  var loads = Number(window.sessionStorage.getItem("rivo.menu-probe-loads") || "0") + 1;
  window.sessionStorage.setItem("rivo.menu-probe-loads", String(loads));
  document.addEventListener("DOMContentLoaded", function () {
    var cover = document.createElement("div");
    cover.style.cssText = "position:fixed;inset:0;z-index:2147483646;background:#fff";
    var field = document.createElement("input");
    field.value = "Angebot nachfassen";
    field.style.cssText = "position:fixed;left:40px;top:40px;width:300px;height:40px;z-index:2147483647";
    document.body.appendChild(cover);
    document.body.appendChild(field);
    window.setTimeout(function () {
      field.focus();
      field.select();
      document.title = "probe|ready|" + loads;
    }, 500);
  });
})();
