// Window-width breakpoints: desktop layout from 1024, tablet from 768, phone below.
import { useSyncExternalStore } from "react";

export interface Breakpoint {
  width: number;
  isPhone: boolean;
  isTablet: boolean;
  isDesktop: boolean;
}

export const DESKTOP_MIN_WIDTH = 1024;
export const TABLET_MIN_WIDTH = 768;

export function breakpointFor(width: number): Breakpoint {
  return {
    width,
    isPhone: width < TABLET_MIN_WIDTH,
    isTablet: width >= TABLET_MIN_WIDTH && width < DESKTOP_MIN_WIDTH,
    isDesktop: width >= DESKTOP_MIN_WIDTH,
  };
}

export function pagePaddingFor(breakpoint: Breakpoint): number {
  return breakpoint.isDesktop ? 24 : 16;
}

function subscribe(onChange: () => void): () => void {
  window.addEventListener("resize", onChange);
  return () => window.removeEventListener("resize", onChange);
}

function windowWidth(): number {
  return window.innerWidth;
}

// One record per width, so unchanged widths do not re-render callers.
let cached: Breakpoint = breakpointFor(typeof window === "undefined" ? DESKTOP_MIN_WIDTH : window.innerWidth);

function cachedBreakpoint(width: number): Breakpoint {
  if (cached.width !== width) cached = breakpointFor(width);
  return cached;
}

export function useBreakpoint(): Breakpoint {
  const width = useSyncExternalStore(subscribe, windowWidth, () => DESKTOP_MIN_WIDTH);
  return cachedBreakpoint(width);
}

export function usePagePadding(): number {
  return pagePaddingFor(useBreakpoint());
}
