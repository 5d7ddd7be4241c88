import { afterEach, describe, expect, it, vi } from "vitest";
import { backendClient } from "./client";
import { BackendError } from "./backendError";
import { registerPushToken, unregisterPushToken } from "./push";

afterEach(() => vi.restoreAllMocks());

describe("push token calls", () => {
  it.each([
    ["registerPushToken", () => registerPushToken({ token: "t1" })],
    ["unregisterPushToken", () => unregisterPushToken("t1")],
  ])("%s throws the backend's failure as a BackendError with its code", async (_name, send) => {
    const failure = { message: "permission denied", code: "42501", details: null, hint: null };
    vi.spyOn(backendClient, "rpc").mockResolvedValue({ data: null, error: failure, count: null, status: 403, statusText: "Forbidden" } as never);
    const thrown = await send().catch((error: unknown) => error);
    expect(thrown).toBeInstanceOf(BackendError);
    expect(thrown).toMatchObject({ message: "permission denied", code: "42501" });
  });
});
