// Injected at document start by both programs of the cold-start benchmark. Once the page shows the
// sign-in screen or the signed-in home screen complete (no placeholder, no spinner) and the frame
// with it has been painted, the title tells the program ("painted:login" / "painted:home"); the
// way there (ms since the page's start at each address change, the page's marks, etc.) is left in
// window.__rivoSteps for the program to read.
// run.sh puts a line before this script that sets window.__rivoBench:
//   dropCache  set the persisted query cache aside before the page's script runs (an empty cache);
//              the next run without it puts that copy back, so the run after it has the kept cache
//   signIn     {email, password}: sign in through the form, then report "painted:signed-in" once
//              the home screen is complete and the cache had time to be persisted
(function () {
  var bench = window.__rivoBench || {};
  // The page records its start on the performance timeline only when asked (frontend/data/startMarks.ts).
  window.__rivoStartMarks = true;
  var CACHE = "rivo-query-cache";
  var ASIDE = "rivo-bench-cache-aside";
  try {
    if (bench.dropCache) {
      var kept = localStorage.getItem(CACHE);
      if (kept !== null) localStorage.setItem(ASIDE, kept);
      localStorage.removeItem(CACHE);
    } else if (localStorage.getItem(ASIDE) !== null) {
      localStorage.setItem(CACHE, localStorage.getItem(ASIDE));
      localStorage.removeItem(ASIDE);
    }
  } catch (error) {
    // No storage: nothing kept to set aside.
  }
  var reported = false;
  var steps = [];
  var lastPath = null;
  function step(name) {
    steps.push(name + "@" + Math.round(performance.now()));
  }

  function shown() {
    var path = location.pathname;
    if (path.indexOf("/home") === 0) {
      var complete =
        document.querySelector('[data-testid="home-page"]') &&
        !document.querySelector('[data-testid="skeleton"], [role="progressbar"]');
      return complete ? "home" : null;
    }
    if (path.indexOf("/login") === 0 && document.querySelector('input[aria-label="E-Mail"]')) return "login";
    return null;
  }

  // The page's own marks and measures ("rivo:…", frontend/data/startMarks.ts) and the files it
  // loaded, each as name@start(+duration), for the look at a run's way in steps.log.
  function timeline() {
    var out = [];
    performance.getEntriesByType("mark").forEach(function (entry) {
      if (entry.name.indexOf("rivo:") === 0) out.push(entry.name.slice(5) + "@" + Math.round(entry.startTime));
    });
    performance.getEntriesByType("measure").forEach(function (entry) {
      if (entry.name.indexOf("rivo:") === 0)
        out.push(entry.name.slice(5) + "@" + Math.round(entry.startTime) + "+" + Math.round(entry.duration));
    });
    performance.getEntriesByType("resource").forEach(function (entry) {
      var name = entry.name.replace(/^.*\//, "").replace(/-[A-Za-z0-9_-]{8}\.js$/, ".js");
      out.push("file:" + name + "@" + Math.round(entry.startTime) + "+" + Math.round(entry.responseEnd - entry.startTime));
    });
    return out;
  }

  function report(what) {
    step("complete");
    requestAnimationFrame(function () {
      step("frame");
      requestAnimationFrame(function () {
        step("painted");
        var origin = "origin@" + Math.round(performance.timeOrigin * 1000);
        window.__rivoSteps = steps.concat(timeline(), [origin]).join(" ");
        document.title = "painted:" + what;
      });
    });
  }

  function typeInto(label, value) {
    var input = document.querySelector('input[aria-label="' + label + '"]');
    if (!input) return;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }

  function signIn() {
    typeInto("E-Mail", bench.signIn.email);
    typeInto("Passwort", bench.signIn.password);
    setTimeout(function () {
      var submit = Array.prototype.find.call(document.querySelectorAll("button"), function (b) {
        return b.textContent.trim() === "Anmelden";
      });
      if (submit) submit.click();
    }, 100);
  }

  function check() {
    if (reported) return;
    if (location.pathname !== lastPath) {
      lastPath = location.pathname;
      step(lastPath);
    }
    var what = shown();
    if (!what) return;
    if (bench.signIn && what === "login") {
      if (!bench.submitted) {
        bench.submitted = true;
        signIn();
      }
      return;
    }
    reported = true;
    if (bench.signIn) {
      // The persister writes at most once a second; wait for the home screen's reads to land too.
      setTimeout(function () {
        report("signed-in");
      }, 4000);
      return;
    }
    report(what);
  }

  document.addEventListener("DOMContentLoaded", function () {
    step("script");
    new MutationObserver(check).observe(document.documentElement, { subtree: true, childList: true, attributes: true });
    check();
  });
})();
