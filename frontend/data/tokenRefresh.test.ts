// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { backendClient } from "./client";

function setVisibility(state: DocumentVisibilityState) {
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => state });
  document.dispatchEvent(new Event("visibilitychange"));
}

afterEach(() => vi.restoreAllMocks());

describe("token refresh by page visibility", () => {
  it("stops while the page is hidden and starts again when it is shown", () => {
    const start = vi.spyOn(backendClient.auth, "startAutoRefresh").mockResolvedValue();
    const stop = vi.spyOn(backendClient.auth, "stopAutoRefresh").mockResolvedValue();
    setVisibility("hidden");
    expect(stop).toHaveBeenCalledTimes(1);
    expect(start).not.toHaveBeenCalled();
    setVisibility("visible");
    expect(start).toHaveBeenCalledTimes(1);
  });
});
