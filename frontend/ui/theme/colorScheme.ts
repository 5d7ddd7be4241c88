// The OS colour scheme from the "prefers-color-scheme: dark" media query, observed for the page's life.
import { useSyncExternalStore } from "react";

export type ColorScheme = "light" | "dark";

const QUERY = "(prefers-color-scheme: dark)";

// Every themed component reads the scheme on each render; one query list serves them all (a new list
// per read costs a media query evaluation each time). It is made again when the page's matchMedia is
// another one (tests replace it).
let cached: { matchMedia: Window["matchMedia"]; list: MediaQueryList } | null = null;

function mediaQuery(): MediaQueryList | null {
  if (typeof window === "undefined" || typeof window.matchMedia !== "function") return null;
  if (cached?.matchMedia !== window.matchMedia) cached = { matchMedia: window.matchMedia, list: window.matchMedia(QUERY) };
  return cached.list;
}

function subscribe(onChange: () => void): () => void {
  const query = mediaQuery();
  if (!query) return () => {};
  query.addEventListener("change", onChange);
  return () => query.removeEventListener("change", onChange);
}

/** "light" also when the web view cannot tell. */
function snapshot(): ColorScheme {
  return mediaQuery()?.matches ? "dark" : "light";
}

export function useColorScheme(): ColorScheme {
  return useSyncExternalStore(subscribe, snapshot, () => "light");
}
