// Sends call messages to the host: a POST to the ipc scheme; if a POST itself fails, the page uses
// the web view's script-message channel for the rest of its life. The host writes this run's key
// over the placeholder before injecting the script.
(function () {
  const internals = window.__SHELL_INTERNALS__;
  const INVOKE_KEY = "__SHELL_INVOKE_KEY_VALUE__";
  let useMessageChannel = false;

  function isBytes(payload) {
    return ArrayBuffer.isView(payload) || Object.prototype.toString.call(payload) === "[object ArrayBuffer]";
  }

  function toBytes(payload) {
    return ArrayBuffer.isView(payload)
      ? new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength)
      : new Uint8Array(payload);
  }

  function sendByMessage(message) {
    const payload = isBytes(message.payload) ? Array.from(toBytes(message.payload)) : message.payload;
    window.webkit.messageHandlers.ipc.postMessage(
      JSON.stringify({ ...message, payload, __SHELL_INVOKE_KEY__: INVOKE_KEY }),
    );
  }

  function readAnswer(response) {
    const type = response.headers.get("Content-Type") || "";
    if (type.includes("application/json")) return response.json();
    if (type.includes("text/plain")) return response.text();
    return response.arrayBuffer();
  }

  function sendByPost(message) {
    const { cmd, callback, error, payload, options } = message;
    const bytes = isBytes(payload);
    const headers = {
      ...(options && options.headers ? options.headers : {}),
      "Content-Type": bytes ? "application/octet-stream" : "application/json",
      "Shell-Callback": String(callback),
      "Shell-Error": String(error),
      "Shell-Invoke-Key": INVOKE_KEY,
    };
    fetch(`ipc://localhost/${encodeURIComponent(cmd)}`, {
      method: "POST",
      body: bytes ? payload : JSON.stringify(payload),
      headers,
    }).then(
      (response) => {
        const id = response.headers.get("Shell-Response") === "ok" ? callback : error;
        return readAnswer(response).then(
          (data) => internals.runCallback(id, data),
          (reason) => internals.runCallback(error, String(reason)),
        );
      },
      () => {
        useMessageChannel = true;
        sendByMessage(message);
      },
    );
  }

  internals.postMessage = function postMessage(message) {
    if (useMessageChannel) sendByMessage(message);
    else sendByPost(message);
  };
})();
