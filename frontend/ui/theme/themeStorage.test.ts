import { afterEach, expect, it, vi } from "vitest";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

it("works for the running page when local storage is not available", async () => {
  vi.stubGlobal("localStorage", {
    getItem: () => {
      throw new DOMException("denied", "SecurityError");
    },
    setItem: () => {
      throw new DOMException("denied", "SecurityError");
    },
    removeItem: () => {},
  });
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  const { useThemeStore } = await import("./themeStore");
  expect(useThemeStore.getState().mode).toBe("system");
  expect(() => useThemeStore.getState().setMode("dark")).not.toThrow();
  expect(useThemeStore.getState().mode).toBe("dark");
});
