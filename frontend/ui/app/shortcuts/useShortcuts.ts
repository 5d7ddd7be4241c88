// Page-wide keyboard shortcuts: one key-down listener on the document per shortcut, present only
// while its flag is set.
import { useEffect, useRef } from "react";

function isTextTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable || target.closest('[contenteditable]:not([contenteditable="false"])')) return true;
  const tag = target.tagName;
  return tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT";
}

function useDocumentKeyDown(enabled: boolean, handler: (event: KeyboardEvent) => void): void {
  const handlerRef = useRef(handler);
  handlerRef.current = handler;
  useEffect(() => {
    if (!enabled) return;
    const listener = (event: KeyboardEvent) => handlerRef.current(event);
    document.addEventListener("keydown", listener);
    return () => document.removeEventListener("keydown", listener);
  }, [enabled]);
}

/** A single key without Ctrl, Cmd or Alt, outside text fields; Shift does not matter. */
export function useKeyboardShortcut(key: string, enabled: boolean, action: () => void): void {
  useDocumentKeyDown(enabled, (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (event.key.toLowerCase() !== key.toLowerCase()) return;
    if (isTextTarget(event.target)) return;
    action();
  });
}

function useModifierShortcut(key: string, enabled: boolean, action: () => void): void {
  useDocumentKeyDown(enabled, (event) => {
    if (!(event.ctrlKey || event.metaKey)) return;
    if (event.key.toLowerCase() !== key) return;
    event.preventDefault();
    action();
  });
}

/** Ctrl+K or Cmd+K, also inside text fields. */
export function useGlobalSearchShortcut(enabled: boolean, action: () => void): void {
  useModifierShortcut("k", enabled, action);
}

/** Ctrl+J or Cmd+J, also inside text fields. */
export function useQuickCaptureShortcut(enabled: boolean, action: () => void): void {
  useModifierShortcut("j", enabled, action);
}
