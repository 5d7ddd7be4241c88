// App state as the web view sees it: "active" while the page is visible, "background" while hidden.
export type AppState = "active" | "background";

export function currentAppState(doc: Document): AppState {
  return doc.visibilityState === "visible" ? "active" : "background";
}

export function subscribeAppState(doc: Document | undefined, listener: (state: AppState) => void): () => void {
  if (!doc) return () => {};
  const onChange = () => listener(currentAppState(doc));
  doc.addEventListener("visibilitychange", onChange);
  return () => doc.removeEventListener("visibilitychange", onChange);
}
