process.env.TZ = "Europe/Berlin";
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CLOCK_TICK_MS, useDayKey } from "./useClock";

function setVisibility(state: "visible" | "hidden") {
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => state });
  document.dispatchEvent(new Event("visibilitychange"));
}

describe("useDayKey", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 11, 16, 23, 59, 10));
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    setVisibility("visible");
  });

  it("moves on to the next day within a minute of midnight", () => {
    const { result } = renderHook(() => useDayKey());
    expect(result.current).toBe("2026-12-16");
    act(() => vi.advanceTimersByTime(CLOCK_TICK_MS - 1_000));
    expect(result.current).toBe("2026-12-16");
    act(() => vi.advanceTimersByTime(CLOCK_TICK_MS));
    expect(result.current).toBe("2026-12-17");
  });

  it("re-reads the day when the window shows again after its timers stood still", () => {
    const { result } = renderHook(() => useDayKey());
    setVisibility("hidden");
    // A sleeping machine: the clock jumps two days on, no timer fired.
    act(() => vi.setSystemTime(new Date(2026, 11, 18, 8, 0)));
    expect(result.current).toBe("2026-12-16");
    act(() => setVisibility("visible"));
    expect(result.current).toBe("2026-12-18");
  });

  it("renders its caller again only when the day changes", () => {
    let renders = 0;
    vi.setSystemTime(new Date(2026, 11, 16, 12, 0));
    renderHook(() => {
      renders += 1;
      return useDayKey();
    });
    const first = renders;
    act(() => vi.advanceTimersByTime(CLOCK_TICK_MS * 10));
    expect(renders).toBe(first);
  });
});
