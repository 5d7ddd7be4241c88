// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { connectivity, createConnectivity, useOnlineStatus, watchBrowserConnectivity } from "./connectivity";

afterEach(cleanup);

describe("connectivity flag", () => {
  it("starts online and counts an unknown state as connected", () => {
    const flag = createConnectivity();
    expect(flag.getIsOnline()).toBe(true);
    flag.report(false);
    flag.report(null);
    expect(flag.getIsOnline()).toBe(true);
    flag.report(false);
    flag.report(undefined);
    expect(flag.getIsOnline()).toBe(true);
  });

  it("notifies once for two identical reports, listeners in the order they were added", () => {
    const flag = createConnectivity();
    const heard: string[] = [];
    flag.subscribe((online) => heard.push(`a:${online}`));
    const stopB = flag.subscribe((online) => heard.push(`b:${online}`));
    flag.report(false);
    flag.report(false);
    flag.report(true);
    stopB();
    flag.report(false);
    expect(heard).toEqual(["a:false", "b:false", "a:true", "b:true", "a:false"]);
  });

  it("follows the browser's online and offline events", () => {
    const flag = createConnectivity();
    watchBrowserConnectivity(flag, window);
    window.dispatchEvent(new Event("offline"));
    expect(flag.getIsOnline()).toBe(false);
    window.dispatchEvent(new Event("online"));
    expect(flag.getIsOnline()).toBe(true);
  });

  it("re-renders screens that use useOnlineStatus and stops listening when they unmount", () => {
    const { result, unmount } = renderHook(() => useOnlineStatus());
    expect(result.current).toBe(true);
    act(() => connectivity.report(false));
    expect(result.current).toBe(false);
    act(() => connectivity.report(true));
    expect(result.current).toBe(true);
    unmount();
    const listener = vi.fn();
    const stop = connectivity.subscribe(listener);
    act(() => connectivity.report(false));
    expect(listener).toHaveBeenCalledTimes(1);
    stop();
    connectivity.report(true);
  });
});
