import { createWindow } from "./test-window.mjs";

function setup() {
  const env = createWindow({ files: ["01-flag.js", "02-bridge.js", "opener-link-click.js"] });
  const sent = [];
  env.window.__SHELL_INTERNALS__.postMessage = (m) => sent.push(m);
  return { ...env, sent };
}

function click(window, target, init = {}) {
  const event = new window.MouseEvent("click", { bubbles: true, cancelable: true, composed: true, button: 0, ...init });
  target.dispatchEvent(event);
  return event;
}

describe("opener link-click script", () => {
  it.each([
    // [href, anchor target, click modifiers, sent to the opener]
    ["https://example.com/a", "", {}, false],
    ["https://example.com/a", "_blank", {}, true],
    ["http://example.com/", "", { ctrlKey: true }, true],
    ["mailto:a@example.com", "", { shiftKey: true }, true],
    ["tel:+49301234", "_blank", {}, true],
    ["ftp://example.com/f", "_blank", {}, false],
    ["file:///etc/passwd", "_blank", {}, false],
    ["javascript:void(0)", "_blank", {}, false],
    ["https://example.com/", "_blank", { altKey: true }, false],
    ["https://example.com/", "_blank", { metaKey: true }, false],
    ["https://example.com/", "_blank", { button: 1 }, false],
    ["https://example.com/", "_self", {}, false],
  ])("%s target=%j %j -> %s", (href, target, init, expected) => {
    const { window, sent } = setup();
    const a = window.document.createElement("a");
    a.href = href;
    if (target) a.target = target;
    const span = window.document.createElement("span");
    a.appendChild(span);
    window.document.body.appendChild(a);
    const event = click(window, span, init);
    expect(event.defaultPrevented).toBe(expected);
    expect(sent.map((m) => m.cmd)).toEqual(expected ? ["plugin:opener|open_url"] : []);
    if (expected) expect(sent[0].payload).toEqual({ url: new URL(href).toString() });
  });

  it("ignores clicks the page already handled and anchors without an address", () => {
    const { window, sent } = setup();
    const handled = window.document.createElement("a");
    handled.href = "https://example.com/";
    handled.target = "_blank";
    handled.addEventListener("click", (e) => e.preventDefault());
    const bare = window.document.createElement("a");
    bare.target = "_blank";
    window.document.body.append(handled, bare);
    click(window, handled);
    click(window, bare);
    expect(sent).toEqual([]);
  });

  it("finds the anchor inside shadow trees through the composed path", () => {
    const { window, sent } = setup();
    const host = window.document.createElement("div");
    const root = host.attachShadow({ mode: "open" });
    const a = window.document.createElement("a");
    a.href = "https://example.com/shadow";
    a.target = "_blank";
    const inner = window.document.createElement("b");
    a.appendChild(inner);
    root.appendChild(a);
    window.document.body.appendChild(host);
    click(window, inner);
    expect(sent[0].payload).toEqual({ url: "https://example.com/shadow" });
  });
});
