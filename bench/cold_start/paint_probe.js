// Injected at document start by both programs of the cold-start benchmark: once the page's own
// deferred script has run (DOMContentLoaded), the title tells the host.
document.addEventListener("DOMContentLoaded", function () {
  document.title = "first-script-ran";
});
