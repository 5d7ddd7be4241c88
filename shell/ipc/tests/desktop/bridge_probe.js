// Test-only: runs the bridge cases inside the real app page and reports through the title:
// "bridge-probe|<name>|PASS" or "bridge-probe|<name>|FAIL|<why>" per case, then "bridge-probe|done".
// Titles are read one at a time by the host, so each report waits a moment before the next.
(function () {
  "use strict";
  if (window.top !== window) return;
  const internals = window.__SHELL_INTERNALS__;
  const invoke = (cmd, args) => internals.invoke(cmd, args);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  async function report(text) {
    document.title = "bridge-probe|" + text;
    await sleep(60);
  }

  function settleOf(promise) {
    return promise.then(
      (value) => ({ ok: true, value }),
      (reason) => ({ ok: false, reason }),
    );
  }

  function expectEqual(actual, expected, what) {
    const a = JSON.stringify(actual);
    const e = JSON.stringify(expected);
    if (a !== e) throw new Error(`${what}: got ${a}, expected ${e}`);
  }

  async function rejectsWith(promise, expected) {
    const outcome = await settleOf(promise);
    if (outcome.ok) throw new Error(`resolved with ${JSON.stringify(outcome.value)}`);
    if (typeof expected === "function") {
      if (!expected(outcome.reason)) throw new Error(`rejected with ${JSON.stringify(outcome.reason)}`);
    } else {
      expectEqual(outcome.reason, expected, "rejection");
    }
  }

  const service = "com.belura.rivo";
  const cases = [
    ["acl-refusal", () =>
      rejectsWith(invoke("plugin:opener|open_path", { path: "/" }), "Command plugin:opener|open_path not allowed by ACL")],
    ["unknown-app-command", () => rejectsWith(invoke("no_such_command", {}), "Command no_such_command not found")],
    ["save-download-missing-contents", () =>
      rejectsWith(invoke("save_download", { fileName: "x.csv" }),
        "invalid args `contents` for command `save_download`: command save_download missing required key contents")],
    ["keyring-round-trip", async () => {
      const user = "bridge-probe-" + Date.now();
      const password = "Wert mit Umlaut ä, Emoji 😀 und halbem Paar \ud800!";
      expectEqual(await invoke("plugin:keyring|set_password", { service, user, password }), null, "set");
      expectEqual(await invoke("plugin:keyring|get_password", { service, user }), password, "get");
      expectEqual(await invoke("plugin:keyring|delete_password", { service, user }), null, "delete");
      expectEqual(await invoke("plugin:keyring|get_password", { service, user }), null, "get after delete");
    }],
    ["keyring-never-stored-is-null", async () => {
      expectEqual(await invoke("plugin:keyring|get_password", { service, user: "never-" + Date.now() }), null, "get");
    }],
    ["keyring-limit", () =>
      rejectsWith(invoke("plugin:keyring|set_password", { service, user: "too-long", password: "x".repeat(1281) }),
        (reason) => typeof reason === "string" && reason.includes("2560"))],
    ["open-url-file-refused", () =>
      rejectsWith(invoke("plugin:opener|open_url", { url: "file:///etc/passwd" }), "Not allowed to open url file:///etc/passwd")],
    ["open-url-mailto-and-https", async () => {
      expectEqual(await invoke("plugin:opener|open_url", { url: "mailto:probe@example.com" }), null, "mailto");
      expectEqual(await invoke("plugin:opener|open_url", { url: "https://example.com/probe" }), null, "https");
    }],
    ["foreign-invoke-key-unanswered", async () => {
      const call = fetch("ipc://localhost/" + encodeURIComponent("no_such_command"), {
        method: "POST",
        body: "{}",
        headers: { "Content-Type": "application/json", "Shell-Callback": "1", "Shell-Error": "2", "Shell-Invoke-Key": "forged" },
      }).then(() => "answered", () => "failed");
      const outcome = await Promise.race([call, sleep(1500).then(() => "no answer")]);
      expectEqual(outcome, "no answer", "foreign key");
    }],
    ["answers-out-of-order", async () => {
      const order = [];
      const slow = invoke("plugin:probe|answer_late", { delayMs: 400, value: "slow" }).then((v) => (order.push(v), v));
      const fast = invoke("plugin:probe|answer_late", { delayMs: 0, value: "fast" }).then((v) => (order.push(v), v));
      expectEqual(await Promise.all([slow, fast]), ["slow", "fast"], "values");
      expectEqual(order, ["fast", "slow"], "arrival order");
    }],
    ["events-reach-listeners", async () => {
      const seen = [];
      const event = "probe://tick";
      const handler = internals.transformCallback((e) => seen.push(e));
      const eventId = await invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler });
      window.__SHELL_EVENT_INTERNALS__.registerListener(event, eventId, handler);
      await invoke("plugin:event|emit", { event, payload: { n: 1 } });
      await invoke("plugin:probe|emit_from_host", { event });
      for (let i = 0; i < 50 && seen.length < 2; i += 1) await sleep(20);
      expectEqual(seen, [{ event, id: eventId, payload: { n: 1 } }, { event, id: eventId, payload: { from: "host" } }], "events");
      window.__SHELL_EVENT_INTERNALS__.unregisterListener(event, eventId);
      await invoke("plugin:event|unlisten", { event, eventId });
      await invoke("plugin:event|emit", { event, payload: { n: 2 } });
      await sleep(200);
      expectEqual(seen.length, 2, "events after unlisten");
    }],
    ["channel-delivers-in-order", async () => {
      const count = 40;
      const frames = [];
      const id = internals.transformCallback((frame) => frames.push(frame));
      await invoke("plugin:probe|send_on_channel", { onEvent: "__CHANNEL__:" + id, count });
      for (let i = 0; i < 100 && frames.length < count; i += 1) await sleep(20);
      const ordered = [...frames].sort((a, b) => a.index - b.index);
      expectEqual(ordered.map((f) => f.index), [...Array(count).keys()], "indexes");
      expectEqual(ordered.map((f) => f.message.n), [...Array(count).keys()], "messages by index");
      expectEqual(ordered[count / 2].message.pad.length, 20000, "large message");
    }],
  ];

  async function run() {
    for (const [name, body] of cases) {
      try {
        await body();
        await report(name + "|PASS");
      } catch (error) {
        await report(name + "|FAIL|" + String(error && error.message ? error.message : error));
      }
    }
    await report("done");
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", run);
  else run();
})();
