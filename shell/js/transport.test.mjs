import { TEST_KEY, answer, createWindow, waitFor } from "./test-window.mjs";

describe("transport", () => {
  it("posts the payload to the ipc scheme with the call's headers", async () => {
    const { window, posts } = createWindow({ fetch: () => answer("ok", "application/json", "null") });
    await window.__SHELL_INTERNALS__.invoke("plugin:opener|open_url", { url: "https://a.example/?q=1" }, {
      headers: { "Shell-Channel-Id": "7", "Shell-Invoke-Key": "forged" },
    });
    expect(posts).toHaveLength(1);
    const { url, init } = posts[0];
    expect(url).toBe("ipc://localhost/plugin%3Aopener%7Copen_url");
    expect(init.method).toBe("POST");
    expect(JSON.parse(init.body)).toEqual({ url: "https://a.example/?q=1" });
    expect(init.headers["Content-Type"]).toBe("application/json");
    expect(init.headers["Shell-Invoke-Key"]).toBe(TEST_KEY);
    expect(init.headers["Shell-Channel-Id"]).toBe("7");
    expect(Number(init.headers["Shell-Callback"])).toBeGreaterThanOrEqual(0);
    expect(init.headers["Shell-Error"]).not.toBe(init.headers["Shell-Callback"]);
  });

  it("sends bytes as they are", async () => {
    const { window, posts } = createWindow({ fetch: () => answer("ok", "application/json", "1") });
    const bytes = new Uint8Array([1, 2, 255]);
    await window.__SHELL_INTERNALS__.invoke("upload", bytes);
    expect(posts[0].init.headers["Content-Type"]).toBe("application/octet-stream");
    expect(posts[0].init.body).toBe(bytes);
  });

  it.each([
    ["ok", "application/json", '{"a":[1]}', "resolves", { a: [1] }],
    ["ok", "text/plain; charset=utf-8", "plain", "resolves", "plain"],
    ["error", "application/json", '"Command x not found"', "rejects", "Command x not found"],
    ["", "application/json", '"no header"', "rejects", "no header"],
    ["error", "text/plain", "boom", "rejects", "boom"],
  ])("Shell-Response %j with %s", async (header, type, body, how, expected) => {
    const { window } = createWindow({ fetch: () => answer(header, type, body) });
    const call = window.__SHELL_INTERNALS__.invoke("x");
    if (how === "resolves") await expect(call).resolves.toEqual(expected);
    else await expect(call).rejects.toEqual(expected);
  });

  it("passes other answers as bytes", async () => {
    const { window } = createWindow({ fetch: () => answer("ok", "application/octet-stream", new Uint8Array([9, 8])) });
    const result = await window.__SHELL_INTERNALS__.invoke("x");
    expect(Array.from(new Uint8Array(result))).toEqual([9, 8]);
  });

  it("switches to the message channel for good once a POST fails", async () => {
    const { window, posts, messages } = createWindow({ fetch: () => Promise.reject(new TypeError("Load failed")) });
    const internals = window.__SHELL_INTERNALS__;
    const first = internals.invoke("plugin:event|listen", { event: "e", handler: 5 });
    await waitFor(() => messages.length === 1);
    const sent = messages[0];
    expect(sent).toMatchObject({
      cmd: "plugin:event|listen",
      payload: { event: "e", handler: 5 },
      __SHELL_INVOKE_KEY__: TEST_KEY,
    });
    internals.runCallback(sent.callback, 11);
    await expect(first).resolves.toBe(11);

    internals.invoke("upload", new Uint8Array([3, 4]));
    expect(posts).toHaveLength(1);
    expect(messages[1]).toMatchObject({ cmd: "upload", payload: [3, 4], __SHELL_INVOKE_KEY__: TEST_KEY });
  });

  it("matches answers that arrive out of order to their calls", async () => {
    const pending = [];
    const { window } = createWindow({
      fetch: (url) =>
        new Promise((resolve) => pending.push({ url, resolve })),
    });
    const internals = window.__SHELL_INTERNALS__;
    const calls = ["a", "b", "c"].map((c) => internals.invoke(c));
    await waitFor(() => pending.length === 3);
    for (const i of [2, 0, 1]) {
      const name = pending[i].url.split("/").pop();
      pending[i].resolve(new Response(JSON.stringify(`answer ${name}`), {
        headers: { "Shell-Response": "ok", "Content-Type": "application/json" },
      }));
    }
    await expect(Promise.all(calls)).resolves.toEqual(["answer a", "answer b", "answer c"]);
  });
});
