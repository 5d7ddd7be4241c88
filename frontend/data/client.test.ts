import { afterEach, describe, expect, it } from "vitest";
import { backendClient } from "./client";
import { connectivity, OFFLINE_ERROR_MESSAGE } from "./connectivity";
import { createOfflineFetch } from "./offlineFetch";
import { installFakeFetch, jsonResponse } from "./testing/fakeFetch";

afterEach(() => connectivity.report(true));

describe("offline answer", () => {
  it("answers a database-function call offline without network traffic, while a table read still goes out", async () => {
    const fake = installFakeFetch(() => jsonResponse([{ id: "c1" }]));
    try {
      connectivity.report(false);
      const [call, read] = await Promise.all([
        backendClient.rpc("create_task", { p_title: "x" }),
        backendClient.from("companies").select("id"),
      ]);
      expect(call.error).toMatchObject({ message: OFFLINE_ERROR_MESSAGE, code: "OFFLINE" });
      expect(call.status).toBe(503);
      expect(read.data).toEqual([{ id: "c1" }]);
      expect(fake.requests.map((r) => new URL(r.url).pathname)).toEqual(["/rest/v1/companies"]);
    } finally {
      fake.restore();
    }
  });

  it("sends database-function calls while online", async () => {
    const fake = installFakeFetch(() => jsonResponse("ok"));
    try {
      const call = await backendClient.rpc("create_task", { p_title: "x" });
      expect(call.error).toBeNull();
      expect(fake.requests.map((r) => new URL(r.url).pathname)).toEqual(["/rest/v1/rpc/create_task"]);
    } finally {
      fake.restore();
    }
  });

  it.each([
    { input: "https://x.test/rest/v1/rpc/f", held: true },
    { input: "https://proxy.test/a?next=/rest/v1/rpc/f", held: true },
    { input: new URL("https://x.test/rest/v1/rpc/f"), held: true },
    { input: new Request("https://x.test/rest/v1/rpc/f", { method: "POST" }), held: true },
    { input: "https://x.test/rest/v1/rpcs", held: false },
    { input: "https://x.test/auth/v1/token", held: false },
  ])("holds back $input offline: $held", async ({ input, held }) => {
    const sent: unknown[] = [];
    const offlineFetch = createOfflineFetch(
      () => false,
      () => (async (request: unknown) => {
        sent.push(request);
        return new Response("{}");
      }) as typeof fetch,
    );
    const response = await offlineFetch(input);
    expect(sent.length === 0).toBe(held);
    if (held) {
      expect(response.status).toBe(503);
      expect(response.headers.get("Content-Type")).toBe("application/json");
      expect(await response.text()).toBe(JSON.stringify({ message: OFFLINE_ERROR_MESSAGE, code: "OFFLINE" }));
    }
  });
});
