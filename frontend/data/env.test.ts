import { describe, expect, it } from "vitest";
import { DEFAULT_CAPTURE_URL, readEnv } from "./env";

describe("readEnv", () => {
  it.each([
    { capture: undefined, expected: DEFAULT_CAPTURE_URL },
    { capture: "   ", expected: DEFAULT_CAPTURE_URL },
    { capture: " https://ai.test/api/public/capture-process ", expected: "https://ai.test/api/public/capture-process" },
  ])("takes the capture address $capture as $expected", ({ capture, expected }) => {
    expect(readEnv({ VITE_CAPTURE_URL: capture }).captureUrl).toBe(expected);
  });

  it("takes the backend address and key from the build", () => {
    expect(readEnv({ VITE_BACKEND_URL: "https://p.test", VITE_BACKEND_CLIENT_KEY: "sb_publishable_k" })).toMatchObject({
      backendUrl: "https://p.test",
      backendClientKey: "sb_publishable_k",
    });
  });
});
