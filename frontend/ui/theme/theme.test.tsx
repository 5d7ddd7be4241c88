import { act, cleanup, render, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyGlobalFontFamily, interFonts } from "../fonts";
import { breakpointFor, pagePaddingFor, useBreakpoint, usePagePadding } from "./breakpoint";
import { ThemeProvider } from "./ThemeProvider";
import { THEME_STORAGE_KEY, useThemeStore } from "./themeStore";
import { darkColors, fontFamily, lightColors } from "./tokens";
import { useTheme } from "./useTheme";
import { setWindowWidth } from "../kit/tests/testUtils";

/** A controllable "prefers-color-scheme: dark" media query. */
function mockColorScheme(dark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    matches: dark,
    media: "(prefers-color-scheme: dark)",
    addEventListener: (_: string, l: () => void) => listeners.add(l),
    removeEventListener: (_: string, l: () => void) => listeners.delete(l),
  };
  vi.stubGlobal("matchMedia", () => query);
  return (next: boolean) =>
    act(() => {
      query.matches = next;
      listeners.forEach((l) => l());
    });
}

beforeEach(() => {
  localStorage.clear();
  act(() => useThemeStore.setState({ mode: "system" }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe("breakpoints", () => {
  it.each<[number, "isPhone" | "isTablet" | "isDesktop", number]>([
    [390, "isPhone", 16],
    [767, "isPhone", 16],
    [768, "isTablet", 16],
    [1023, "isTablet", 16],
    [1024, "isDesktop", 24],
    [1280, "isDesktop", 24],
  ])("width %s is %s with page padding %s", (width, flag, padding) => {
    const bp = breakpointFor(width);
    expect(bp[flag]).toBe(true);
    expect([bp.isPhone, bp.isTablet, bp.isDesktop].filter(Boolean)).toHaveLength(1);
    expect(pagePaddingFor(bp)).toBe(padding);
  });

  it("follows window resizes", () => {
    setWindowWidth(1280);
    const { result } = renderHook(() => ({ bp: useBreakpoint(), padding: usePagePadding() }));
    expect(result.current.bp.isDesktop).toBe(true);
    setWindowWidth(1023);
    expect(result.current.bp).toEqual({ width: 1023, isPhone: false, isTablet: true, isDesktop: false });
    expect(result.current.padding).toBe(16);
    setWindowWidth(1024);
  });
});

describe("theme", () => {
  it("in mode system follows the OS scheme at once, also the page background", () => {
    const setDark = mockColorScheme(false);
    const { result } = renderHook(() => useTheme());
    render(<ThemeProvider />);
    expect(result.current.resolvedScheme).toBe("light");
    expect(document.body.style.backgroundColor).toBe("rgb(255, 255, 255)");
    setDark(true);
    expect(result.current.resolvedScheme).toBe("dark");
    expect(result.current.colors).toBe(darkColors);
    expect(document.body.style.backgroundColor).toBe("rgb(15, 15, 16)");
  });

  it.each(["light", "dark"] as const)("in mode %s ignores the OS scheme", (mode) => {
    const setDark = mockColorScheme(mode === "light");
    const { result } = renderHook(() => useTheme());
    act(() => result.current.setMode(mode));
    setDark(mode !== "dark");
    expect(result.current.resolvedScheme).toBe(mode);
    expect(result.current.colors).toBe(mode === "dark" ? darkColors : lightColors);
  });

  it("counts an unknown OS scheme as light", () => {
    vi.stubGlobal("matchMedia", undefined);
    const { result } = renderHook(() => useTheme());
    expect(result.current.resolvedScheme).toBe("light");
  });

  it("stores the picked mode as {state: {mode}, version: 0} under rivo.theme", () => {
    const { result } = renderHook(() => useTheme());
    act(() => result.current.setMode("dark"));
    expect(JSON.parse(localStorage.getItem(THEME_STORAGE_KEY)!)).toEqual({ state: { mode: "dark" }, version: 0 });
  });

  it.each<[string, string]>([
    ['{"state":{"mode":"dark"},"version":0}', "dark"],
    ['{"state":{"mode":"light"},"version":0}', "light"],
    ["kein json", "system"],
    ['{"state":{"mode":"purple"},"version":0}', "system"],
  ])("restores %s as %s", async (stored, mode) => {
    localStorage.setItem(THEME_STORAGE_KEY, stored);
    await act(async () => {
      await useThemeStore.persist.rehydrate();
    });
    expect(useThemeStore.getState().mode).toBe(mode);
  });

  it("keeps the same values in both schemes where they must match", () => {
    for (const role of ["accent", "accentFg", "success", "warning", "danger", "info", "scoreHigh", "scoreMid"] as const) {
      expect(darkColors[role]).toBe(lightColors[role]);
    }
    for (const colors of [lightColors, darkColors]) {
      expect(colors.scoreLow).toBe(colors.fgMuted);
      expect(colors.fgSubtle).toBe(colors.fgMuted);
      expect(colors.borderStrong).toBe(colors.border);
      expect(Object.keys(colors)).toHaveLength(17);
    }
  });
});

describe("fonts", () => {
  it("maps each family name to its font file", () => {
    expect(Object.keys(interFonts)).toEqual([fontFamily.regular, fontFamily.medium, fontFamily.semibold]);
  });

  it("applies the default family once; a second call changes nothing", () => {
    applyGlobalFontFamily();
    const count = document.querySelectorAll("#rivo-global-font").length;
    applyGlobalFontFamily();
    expect(count).toBe(1);
    expect(document.querySelectorAll("#rivo-global-font")).toHaveLength(1);
    expect(document.getElementById("rivo-global-font")!.textContent).toContain('"Inter_400Regular"');
  });
});
