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
    ["keyring-secret-round-trip", async () => {
      const user = "bridge-probe-secret-" + Date.now();
      const secret = [0, 1, 127, 128, 255, 0];
      expectEqual(await invoke("plugin:keyring|set_secret", { service, user, secret }), null, "set");
      expectEqual(await invoke("plugin:keyring|get_secret", { service, user }), secret, "get");
      expectEqual(await invoke("plugin:keyring|delete_secret", { service, user }), null, "delete");
      expectEqual(await invoke("plugin:keyring|get_secret", { service, user }), null, "get after delete");
      await rejectsWith(invoke("plugin:keyring|set_secret", { service, user, secret: new Array(2561).fill(7) }),
        "Attribute 'secret' is longer than platform limit of 2560 chars");
      await rejectsWith(invoke("plugin:keyring|set_secret", { service, user, secret: [256] }),
        "invalid args `secret` for command `set_secret`: invalid type: integer `256`, expected u8");
    }],
    ["app-module", async () => {
      expectEqual(await invoke("plugin:app|name"), "RIVO", "name");
      expectEqual(await invoke("plugin:app|version"), "1.0.0", "version");
      expectEqual(await invoke("plugin:app|identifier"), "com.belura.rivo", "identifier");
      expectEqual(typeof (await invoke("plugin:app|shell_version")), "string", "shell version");
      expectEqual(await invoke("plugin:app|bundle_type"), "deb", "bundle type");
      expectEqual(await invoke("plugin:app|supports_multiple_windows"), false, "multiple windows");
      const handler = "__CHANNEL__:" + internals.transformCallback(() => {});
      const id = await invoke("plugin:app|register_listener", { event: "back-button", handler });
      expectEqual(await invoke("plugin:app|remove_listener", { event: "back-button", id }), null, "remove");
      await rejectsWith(invoke("plugin:app|remove_listener", { event: "back-button", id }),
        `no listener ${id} for back-button`);
    }],
    ["window-module-matches-the-page", async () => {
      const w = (cmd, args) => invoke("plugin:window|" + cmd, args);
      const dpr = window.devicePixelRatio;
      expectEqual(await w("get_all_windows"), ["main"], "windows");
      expectEqual(await w("scale_factor"), dpr, "scale factor");
      expectEqual(await w("inner_size"), { width: innerWidth * dpr, height: innerHeight * dpr }, "inner size");
      const outer = await w("outer_size");
      if (outer.width < innerWidth * dpr || outer.height < innerHeight * dpr) throw new Error("outer smaller than inner: " + JSON.stringify(outer));
      for (const [cmd, value] of [["is_visible", true], ["is_minimized", false], ["is_fullscreen", false],
        ["is_always_on_top", false], ["is_enabled", true], ["is_decorated", true], ["is_resizable", true],
        ["is_maximizable", true], ["is_minimizable", true], ["is_closable", true]]) {
        expectEqual(await w(cmd), value, cmd);
      }
      expectEqual(typeof (await w("is_focused")), "boolean", "focused");
      expectEqual(typeof (await w("is_maximized")), "boolean", "maximized");
      expectEqual(typeof (await w("title")), "string", "title");
      const monitor = await w("current_monitor");
      expectEqual(monitor.size, { width: screen.width * dpr, height: screen.height * dpr }, "monitor size");
      expectEqual(monitor.scaleFactor, dpr, "monitor scale");
      expectEqual(await w("primary_monitor"), monitor, "primary monitor");
      expectEqual(await w("available_monitors"), [monitor], "monitors");
      expectEqual(await w("monitor_from_point", { x: monitor.size.width / 2, y: monitor.size.height / 2 }), monitor, "monitor at point");
      expectEqual(await w("monitor_from_point", { x: -100000, y: 0 }), null, "no monitor far away");
      const cursor = await w("cursor_position");
      expectEqual([typeof cursor.x, typeof cursor.y], ["number", "number"], "cursor");
      const dark = matchMedia("(prefers-color-scheme: dark)").matches;
      expectEqual(await w("theme"), dark ? "dark" : "light", "theme");
      await rejectsWith(w("activity_name"), "activity_name is only known on phones and tablets");
      await rejectsWith(w("set_title", { title: "x" }), "Command plugin:window|set_title not allowed by ACL");
      const pos = await w("inner_position");
      await report(`geometry|${pos.x}|${pos.y}|${innerWidth * dpr}|${innerHeight * dpr}`);
    }],
    ["webview-module", async () => {
      const dpr = window.devicePixelRatio;
      expectEqual(await invoke("plugin:webview|get_all_webviews"), [{ label: "main", windowLabel: "main" }], "webviews");
      expectEqual(await invoke("plugin:webview|webview_size"), { width: innerWidth * dpr, height: innerHeight * dpr }, "size");
      expectEqual(await invoke("plugin:webview|webview_position"), { x: 0, y: 0 }, "position");
    }],
    ["path-module", async () => {
      const p = (cmd, args) => invoke("plugin:path|" + cmd, args);
      const downloads = await p("resolve_directory", { directory: 7 });
      expectEqual(await p("resolve_directory", { directory: 7, path: "Berichte/../x.csv" }), downloads + "/x.csv", "child");
      const home = await p("resolve_directory", { directory: 21 });
      expectEqual(await p("resolve_directory", { directory: 13 }), (await p("resolve_directory", { directory: 3 })) + "/com.belura.rivo", "app config");
      await rejectsWith(p("resolve_directory", { directory: 99 }), "unknown folder 99");
      expectEqual(await p("join", { paths: ["/a", "b", "../c.txt"] }), "/a/c.txt", "join");
      expectEqual(await p("normalize", { path: "/a//./b/" }), "/a/b/", "normalize");
      expectEqual(await p("resolve", { paths: ["/x", "y"] }), "/x/y", "resolve");
      expectEqual(await p("dirname", { path: "/a/b.txt" }), "/a", "dirname");
      expectEqual(await p("extname", { path: "/a/b.tar.gz" }), "gz", "extname");
      expectEqual(await p("basename", { path: "/a/b.txt", ext: ".txt" }), "b", "basename");
      expectEqual(await p("is_absolute", { path: "a" }), false, "is_absolute");
      await rejectsWith(p("extname", { path: "/a/.bashrc" }), "Couldn't get the extension of the file");
      await report(`paths|${downloads}|${home}`);
    }],
    ["image-and-resources-modules", async () => {
      const canvas = document.createElement("canvas");
      canvas.width = 3;
      canvas.height = 2;
      const ctx = canvas.getContext("2d");
      ctx.fillStyle = "rgb(255, 0, 0)";
      ctx.fillRect(0, 0, 3, 2);
      ctx.fillStyle = "rgb(0, 0, 255)";
      ctx.fillRect(1, 1, 2, 1);
      const png = new Uint8Array(await (await new Promise((r) => canvas.toBlob(r, "image/png"))).arrayBuffer());
      const rid = await invoke("plugin:image|from_bytes", { bytes: Array.from(png) });
      expectEqual(await invoke("plugin:image|size", { rid }), { width: 3, height: 2 }, "size");
      const rgba = Array.from(new Uint8Array(await invoke("plugin:image|rgba", { rid })));
      expectEqual(rgba, Array.from(ctx.getImageData(0, 0, 3, 2).data), "pixels");
      const own = await invoke("plugin:image|new", { rgba: [1, 2, 3, 4], width: 1, height: 1 });
      expectEqual(Array.from(new Uint8Array(await invoke("plugin:image|rgba", { rid: own }))), [1, 2, 3, 4], "own pixels");
      await rejectsWith(invoke("plugin:image|new", { rgba: [1, 2, 3], width: 1, height: 1 }),
        "the RGBA data holds 3 bytes, not 4 for 1x1");
      await rejectsWith(invoke("plugin:image|from_bytes", { bytes: [1, 2, 3] }),
        (reason) => typeof reason === "string" && reason.startsWith("the image cannot be read: "));
      await rejectsWith(invoke("plugin:image|from_path", { path: "/nonexistent/x.png" }),
        (reason) => typeof reason === "string" && reason.startsWith("the image cannot be read: "));
      expectEqual(await invoke("plugin:resources|close", { rid }), null, "close");
      await rejectsWith(invoke("plugin:resources|close", { rid }), `no resource with id ${rid}`);
      await rejectsWith(invoke("plugin:image|size", { rid }), `no image with resource id ${rid}`);
    }],
    // The test script reads the item from the StatusNotifier watcher once it sees "tray-ready",
    // then clicks its menu item there; "tray-removed" asks it to check that the item left.
    ["tray-module", async () => {
      const t = (cmd, args) => invoke("plugin:tray|" + cmd, args);
      const clicks = [];
      const handler = "__CHANNEL__:" + internals.transformCallback((frame) => clicks.push(frame.message));
      const [itemRid] = await invoke("plugin:menu|new", { kind: "MenuItem", options: { id: "tray-open", text: "RIVO ö_ffnen" }, handler });
      const [menuRid] = await invoke("plugin:menu|new", { kind: "Menu", options: { items: [[itemRid, "MenuItem"]] } });
      const pixels = (value) => new Array(16 * 16 * 4).fill(value);
      const icon = await invoke("plugin:image|new", { rgba: pixels(200), width: 16, height: 16 });
      const [rid, id] = await t("new", { options: { id: "rivo-probe", icon, tooltip: "RIVO Probe" }, handler });
      expectEqual(id, "rivo-probe", "id");
      expectEqual(await t("get_by_id", { id }), rid, "get_by_id");
      expectEqual(await t("get_by_id", { id: "nobody" }), null, "get_by_id of another id");
      await rejectsWith(t("new", { options: { id } }), "a tray icon with id rivo-probe exists already");
      const runtime = await invoke("plugin:path|resolve_directory", { directory: 22 });
      for (const [cmd, args] of [
        ["set_menu", { menu: [menuRid, "Menu"] }],
        ["set_title", { title: "3 neu" }],
        ["set_temp_dir_path", { path: runtime + "/tray-probe" }],
        ["set_icon", { icon: await invoke("plugin:image|new", { rgba: pixels(90), width: 16, height: 16 }) }],
        ["set_icon_with_as_template", { icon, asTemplate: false }],
        // A folder chosen after the icon: the icon moves along and stays in the tray.
        ["set_temp_dir_path", { path: runtime + "/tray-probe-moved" }],
        ["set_icon_as_template", { asTemplate: false }],
        ["set_show_menu_on_left_click", { onLeft: true }],
        ["set_visible", { visible: false }],
        ["set_visible", { visible: true }],
      ]) {
        expectEqual(await t(cmd, { rid, ...args }), null, cmd);
      }
      await rejectsWith(t("set_menu", { rid, menu: [itemRid, "MenuItem"] }), "a MenuItem is not a menu");
      await rejectsWith(t("set_icon", { rid, icon: [1, 2, 3] }),
        (reason) => typeof reason === "string" && reason.startsWith("the image cannot be read: "));
      await report("tray-ready");
      for (let i = 0; i < 500 && clicks.length === 0; i += 1) await sleep(20);
      expectEqual(clicks, ["tray-open"], "clicks");
      expectEqual(await t("remove_by_id", { id }), null, "remove_by_id");
      expectEqual(await t("get_by_id", { id }), null, "get_by_id after removal");
      await rejectsWith(t("set_tooltip", { rid, tooltip: "x" }), `no tray icon with resource id ${rid}`);
      await report("tray-removed");
    }],
    // Every granted command has a handler: bad arguments are fine, "not found" is not. The two
    // toggles name a window that does not exist, so that nothing changes; the updater's check
    // would ask the network and has tests of its own.
    ["granted-commands-have-handlers", async () => {
      const granted = await invoke("plugin:probe|granted_commands");
      if (!granted.includes("plugin:tray|new")) throw new Error("no grants listed: " + JSON.stringify(granted));
      const argsOf = (cmd) => (/\|internal_toggle_/.test(cmd) ? { label: "no-such-window" } : {});
      const missing = [];
      for (const cmd of granted) {
        if (cmd === "plugin:updater|check") continue;
        const outcome = await settleOf(invoke(cmd, argsOf(cmd)));
        if (!outcome.ok && /^Command .* not (found|allowed by ACL)$/.test(String(outcome.reason))) missing.push(cmd + ": " + outcome.reason);
      }
      expectEqual(missing, [], "commands without a handler");
    }],
    // Adding items: an empty list adds nothing; a menu never comes to hold itself, also when ids
    // repeat (the submenu's first item has the menu's id and hides the menu further down).
    ["menu-module-items", async () => {
      const m = (cmd, args) => invoke("plugin:menu|" + cmd, args);
      const [itemRid] = await m("new", { kind: "MenuItem", options: { id: "reused", text: "Eins" } });
      const [menuRid] = await m("new", { kind: "Menu", options: { id: "reused", items: [[itemRid, "MenuItem"]] } });
      const only = [[itemRid, "reused", "MenuItem"]];
      for (const [cmd, extra] of [["append", {}], ["prepend", {}], ["insert", { position: 0 }]]) {
        expectEqual(await m(cmd, { rid: menuRid, kind: "Menu", items: [], ...extra }), null, cmd + " of no items");
      }
      expectEqual(await m("items", { rid: menuRid, kind: "Menu" }), only, "items after empty lists");
      const [subRid] = await m("new", { kind: "Submenu", options: { text: "Mehr", items: [[itemRid, "MenuItem"], [menuRid, "Menu"]] } });
      for (const items of [[[subRid, "Submenu"]], [[menuRid, "Menu"]], [[itemRid, "MenuItem"], [subRid, "Submenu"]]]) {
        await rejectsWith(m("append", { rid: menuRid, kind: "Menu", items }), "a menu cannot hold itself");
      }
      expectEqual(await m("items", { rid: menuRid, kind: "Menu" }), only, "items after the refusals");
    }],
    // A popup menu in the window at a point of the page: the test script finds it under the X server
    // once it reads "popup-ready" (a window of the application that the window manager does not
    // frame), checks where it stands, and presses Down, Down and Return, which skip the disabled first
    // item and pick the third; the pick reaches the page on the items' channel.
    ["menu-module-popup", async () => {
      const m = (cmd, args) => invoke("plugin:menu|" + cmd, args);
      const clicks = [];
      const handler = "__CHANNEL__:" + internals.transformCallback((frame) => clicks.push(frame.message));
      const [lockedRid] = await m("new", { kind: "MenuItem", options: { id: "popup-locked", text: "Gesperrt", enabled: false }, handler });
      const [copyRid] = await m("new", { kind: "MenuItem", options: { id: "popup-copy", text: "Kopieren" }, handler });
      const [pasteRid] = await m("new", { kind: "MenuItem", options: { id: "popup-paste", text: "Einfügen" }, handler });
      const [menuRid] = await m("new", { kind: "Menu", options: { items: [[lockedRid, "MenuItem"], [copyRid, "MenuItem"], [pasteRid, "MenuItem"]] } });
      await rejectsWith(m("popup", { rid: copyRid, kind: "MenuItem" }), "a MenuItem cannot pop up");
      await rejectsWith(m("popup", { rid: menuRid, kind: "Menu", window: "nirgends" }), "window not found");
      const dpr = window.devicePixelRatio;
      expectEqual(await m("popup", { rid: menuRid, kind: "Menu", window: "main", at: { Logical: { x: 40, y: 60 } } }), null, "popup");
      await report(`popup-ready|${40 * dpr}|${60 * dpr}`);
      for (let i = 0; i < 1500 && clicks.length === 0; i += 1) await sleep(20);
      await sleep(200);
      expectEqual(clicks, ["popup-paste"], "clicks");
    }],
    // Last: the menu bar moves the web view down. The test script presses F10, Down and Return once it
    // reads "menu-ready", which opens the bar's first menu and picks its one enabled item.
    ["menu-module-window-menu", async () => {
      const m = (cmd, args) => invoke("plugin:menu|" + cmd, args);
      const clicks = [];
      const handler = "__CHANNEL__:" + internals.transformCallback((frame) => clicks.push(frame.message));
      const [itemRid, itemId] = await m("new", { kind: "MenuItem", options: { id: "probe-open", text: "Ö_ffnen", accelerator: "CmdOrCtrl+O" }, handler });
      expectEqual(itemId, "probe-open", "item id");
      const [checkRid] = await m("new", { kind: "Check", options: { id: "probe-check", text: "Prüfen", checked: true }, handler });
      const [subRid, subId] = await m("new", { kind: "Submenu", options: { text: "_Probe", items: [[itemRid, "MenuItem"]] } });
      expectEqual(await m("append", { rid: subRid, kind: "Submenu", items: [[checkRid, "Check"]] }), null, "append");
      expectEqual(await m("items", { rid: subRid, kind: "Submenu" }), [[itemRid, "probe-open", "MenuItem"], [checkRid, "probe-check", "Check"]], "items");
      expectEqual(await m("is_checked", { rid: checkRid, kind: "Check" }), true, "checked");
      expectEqual(await m("set_text", { rid: checkRid, kind: "Check", text: "Geprüft" }), null, "set_text");
      expectEqual(await m("text", { rid: checkRid, kind: "Check" }), "Geprüft", "text");
      expectEqual(await m("set_enabled", { rid: checkRid, kind: "Check", enabled: false }), null, "set_enabled");
      expectEqual(await m("is_enabled", { rid: checkRid, kind: "Check" }), false, "is_enabled");
      await rejectsWith(m("set_accelerator", { rid: itemRid, kind: "MenuItem", accelerator: "Hyper+Nope+Q" }), "unreadable accelerator Hyper+Nope+Q");
      const [menuRid] = await m("new", { kind: "Menu", options: { items: [[subRid, "Submenu"]] } });
      expectEqual(await m("get", { rid: menuRid, kind: "Menu", id: "probe-check" }), [checkRid, "probe-check", "Check"], "get");
      const [defaultRid] = await m("create_default");
      expectEqual((await m("items", { rid: defaultRid, kind: "Menu" })).length, 3, "default menu");
      expectEqual(await m("remove_at", { rid: defaultRid, kind: "Menu", position: 9 }), null, "remove_at past the end");
      expectEqual(await m("set_as_window_menu", { rid: menuRid }), null, "no menu before");
      // The bar either shrinks the web view or grows the window, as the window manager decides; either
      // way the web view then starts below the bar and fills the rest of the window's content area.
      const position = async () => (await invoke("plugin:webview|webview_position")).y;
      for (let i = 0; i < 500 && (await position()) === 0; i += 1) await sleep(20);
      const dpr = window.devicePixelRatio;
      let settled = null;
      for (let i = 0; i < 250; i += 1) {
        const [y, view, inner] = [await position(), await invoke("plugin:webview|webview_size"), await invoke("plugin:window|inner_size")];
        settled = { y, viewHeight: view.height, innerHeight: inner.height, pageHeight: innerHeight * dpr };
        if (y > 0 && y + view.height === inner.height && view.height === innerHeight * dpr) break;
        await sleep(20);
      }
      if (!(settled && settled.y > 0)) throw new Error("web view below the menu bar: " + JSON.stringify(settled));
      expectEqual(settled.y + settled.viewHeight, settled.innerHeight, "web view below the menu bar fills the window");
      expectEqual(settled.viewHeight, settled.pageHeight, "page height equals the web view's");
      await report("menu-ready");
      for (let i = 0; i < 250 && clicks.length === 0; i += 1) await sleep(20);
      expectEqual(clicks, ["probe-open"], "clicks");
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
