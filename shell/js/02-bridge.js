// Callback registry and invoke. Calls made before the transport exists wait in a queue that is
// sent, in order, at the first 50 ms poll that finds the transport.
(function () {
  const internals = window.__SHELL_INTERNALS__;
  const callbacks = new Map();

  function randomId() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0];
  }

  function transformCallback(callback, once) {
    let id = randomId();
    while (callbacks.has(id)) id = randomId();
    callbacks.set(id, { callback, once: once === true });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const entry = callbacks.get(id);
    if (!entry) {
      console.warn(`[shell] Couldn't find callback id ${id}. This can happen when the page reloaded while the host was still working on a call.`);
      return;
    }
    if (entry.once) callbacks.delete(id);
    if (typeof entry.callback === "function") entry.callback(data);
  }

  function convertFileSrc(path, protocol) {
    const scheme = protocol === undefined ? "asset" : protocol;
    return `${scheme}://localhost/${encodeURIComponent(path)}`;
  }

  const queue = [];
  let pollTimer = null;

  function transportReady() {
    return typeof internals.postMessage === "function";
  }

  function flushQueue() {
    while (queue.length > 0) internals.postMessage(queue.shift());
  }

  function send(message) {
    if (queue.length === 0 && transportReady()) {
      internals.postMessage(message);
      return;
    }
    queue.push(message);
    if (pollTimer !== null) return;
    pollTimer = setInterval(() => {
      if (!transportReady()) return;
      clearInterval(pollTimer);
      pollTimer = null;
      flushQueue();
    }, 50);
  }

  function invoke(cmd, payload, options) {
    return new Promise((resolve, reject) => {
      const callback = transformCallback((result) => {
        unregisterCallback(error);
        resolve(result);
      }, true);
      const error = transformCallback((reason) => {
        unregisterCallback(callback);
        reject(reason);
      }, true);
      send({ cmd, callback, error, payload: payload === undefined ? {} : payload, options });
    });
  }

  Object.assign(internals, { transformCallback, unregisterCallback, runCallback, convertFileSrc, invoke });
})();
