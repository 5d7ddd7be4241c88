// Test helper: a fresh jsdom window with the injected scripts loaded, a recording fetch and a
// recording script-message handler.
import { readFileSync } from "node:fs";
import { JSDOM, VirtualConsole } from "jsdom";

export const TEST_KEY = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

const here = new URL(".", import.meta.url);
export const BRIDGE_FILES = ["01-flag.js", "02-bridge.js", "03-transport.js", "04-metadata.js", "05-event-internals.js"];

export function scriptText(file) {
  return readFileSync(new URL(file, here), "utf8").replace("__SHELL_INVOKE_KEY_VALUE__", TEST_KEY);
}

export function createWindow({ files = BRIDGE_FILES, fetch } = {}) {
  // jsdom cannot navigate; links the scripts leave to the web view would only log that.
  const virtualConsole = new VirtualConsole();
  virtualConsole.on("jsdomError", (error) => {
    if (!String(error.message).startsWith("Not implemented: navigation")) console.error(error);
  });
  const dom = new JSDOM("<!doctype html><body></body>", {
    url: "rivo://localhost/",
    runScripts: "outside-only",
    virtualConsole,
  });
  const window = dom.window;
  const posts = [];
  const messages = [];
  const warnings = [];
  window.console.warn = (...args) => warnings.push(args.join(" "));
  window.fetch = (url, init) => {
    posts.push({ url, init });
    return fetch ? fetch(url, init) : new Promise(() => {});
  };
  window.webkit = { messageHandlers: { ipc: { postMessage: (text) => messages.push(JSON.parse(text)) } } };
  for (const file of files) window.eval(scriptText(file));
  return { window, posts, messages, warnings };
}

export function answer(shellResponse, contentType, body) {
  return Promise.resolve(new Response(body, { headers: { "Shell-Response": shellResponse, "Content-Type": contentType } }));
}

export async function waitFor(check, timeoutMs = 2000) {
  const start = Date.now();
  while (!check()) {
    if (Date.now() - start > timeoutMs) throw new Error("condition not met in time");
    await new Promise((r) => setTimeout(r, 5));
  }
}
