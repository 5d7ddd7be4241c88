// Test-only page probe: listens to "deep-link://new-url" like the page's router does and polls
// "plugin:deep-link|get_current"; reports both through the document title as
//   dl|{"events": [payload, …], "current": <get_current answer>}
(function () {
  "use strict";
  function start() {
    var internals = window.__SHELL_INTERNALS__;
    var events = [];
    var current = "pending";
    function report() {
      document.title = "dl|" + JSON.stringify({ events: events, current: current });
    }
    function failed(error) {
      document.title = "dl-error|" + String(error);
    }
    function poll() {
      internals.invoke("plugin:deep-link|get_current").then(function (answer) {
        current = answer;
        report();
        setTimeout(poll, 200);
      }, failed);
    }
    var handler = internals.transformCallback(function (event) {
      events.push(event.payload);
      report();
    });
    internals
      .invoke("plugin:event|listen", {
        event: "deep-link://new-url",
        target: { kind: "Any" },
        handler: handler,
      })
      .then(poll, failed);
  }
  document.addEventListener("DOMContentLoaded", start);
})();
