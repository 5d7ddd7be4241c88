// One Escape dispatcher for every layer of the page. Overlays (command palette, sheets, dialogs)
// stack in the order they opened; panels (the detail panel) lie below every overlay. A press of
// Escape goes to the topmost layer only, on key-down; the key-up of that press and its key repeats
// do nothing, so one press never closes two layers. A key-up whose key-down the page never saw
// (pressed while the window was in the background) still counts as a press.

export type LayerKind = "overlay" | "panel";

export interface LayerOptions {
  kind: LayerKind;
  onEscape: () => void;
  /** The element that holds the keyboard focus while the layer is topmost (overlays only). */
  container?: () => HTMLElement | null;
  /**
   * Where the focus goes back to when the layer closes, the first still in the page: the opener,
   * then, when the opener lay in another overlay, that overlay's own openers.
   */
  openers?: HTMLElement[];
}

interface Layer extends LayerOptions {
  id: number;
}

let nextId = 0;
const layers: Layer[] = [];
let listening = false;
let downSeen = false;
let downUsed = false;

export function topLayer(): LayerOptions | undefined {
  for (let i = layers.length - 1; i >= 0; i--) {
    const layer = layers[i];
    if (layer?.kind === "overlay") return layer;
  }
  return layers[layers.length - 1];
}

function topOverlayContainer(): HTMLElement | null {
  const top = topLayer();
  return top?.kind === "overlay" ? (top.container?.() ?? null) : null;
}

function isEscape(event: KeyboardEvent): boolean {
  return event.key === "Escape" || event.key === "Esc";
}

function consume(event: KeyboardEvent): void {
  event.preventDefault();
  event.stopPropagation();
}

function onKeyDown(event: KeyboardEvent): void {
  if (event.key === "Tab") {
    trapTab(event);
    return;
  }
  if (!isEscape(event) || event.isComposing) return;
  if (event.repeat) {
    if (downUsed) consume(event);
    return;
  }
  // A new press, also when the key-up of the last one went to another window.
  downSeen = true;
  downUsed = false;
  const top = topLayer();
  if (!top) return;
  downUsed = true;
  consume(event);
  top.onEscape();
}

function onKeyUp(event: KeyboardEvent): void {
  if (!isEscape(event)) return;
  const seen = downSeen;
  const used = downUsed;
  downSeen = false;
  downUsed = false;
  if (used) {
    consume(event);
    return;
  }
  if (seen) return;
  const top = topLayer();
  if (!top) return;
  consume(event);
  top.onEscape();
}

function onBlur(): void {
  downSeen = false;
  downUsed = false;
}

/**
 * The openers for a layer opened while `element` had the focus: the element, followed by the
 * openers of the overlay it lies in (a sheet that hands over to the next one, a loading stand-in
 * replaced by its dialog), so the focus finds its way back though the element goes with its overlay.
 */
export function openersOf(element: HTMLElement | null): HTMLElement[] {
  if (!element || element === document.body) return [];
  for (let i = layers.length - 1; i >= 0; i--) {
    const layer = layers[i];
    if (layer?.kind === "overlay" && layer.container?.()?.contains(element)) return [element, ...(layer.openers ?? [])];
  }
  return [element];
}

export const TABBABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"]), [contenteditable="true"]';

/** Drawn, so the focus can land on it: not `hidden` (a file input behind its button), not `display: none`. */
function shown(el: HTMLElement): boolean {
  if (el.closest("[hidden], [inert]")) return false;
  return typeof el.checkVisibility === "function" ? el.checkVisibility({ visibilityProperty: true }) : true;
}

export function tabbableIn(container: HTMLElement): HTMLElement[] {
  return Array.from(container.querySelectorAll<HTMLElement>(TABBABLE)).filter((el) => el.getAttribute("aria-hidden") !== "true" && shown(el));
}

/** Keeps Tab and Shift+Tab cycling inside the topmost overlay. */
function trapTab(event: KeyboardEvent): void {
  const container = topOverlayContainer();
  if (!container) return;
  const items = tabbableIn(container);
  if (items.length === 0) {
    event.preventDefault();
    container.focus();
    return;
  }
  const first = items[0];
  const last = items[items.length - 1];
  const active = document.activeElement;
  const inside = active instanceof Node && container.contains(active);
  if (event.shiftKey && (active === first || !inside)) {
    event.preventDefault();
    last?.focus();
  } else if (!event.shiftKey && (active === last || !inside)) {
    event.preventDefault();
    first?.focus();
  }
}

/** Focus that wanders out of the topmost overlay (a click on the page below) is brought back. */
function onFocusIn(event: FocusEvent): void {
  const container = topOverlayContainer();
  const target = event.target;
  if (!container || !(target instanceof Node) || container.contains(target)) return;
  // Toasts lie above every overlay and may take a click.
  if (target instanceof Element && target.closest("[data-rivo-toasts]")) return;
  container.focus();
}

/**
 * Focus that leaves the topmost overlay for nothing (the focused control went away, or Tab ran past
 * the page's last element) is caught before it rests on the page's body.
 */
function onFocusOut(event: FocusEvent): void {
  const container = topOverlayContainer();
  if (!container || event.relatedTarget !== null) return;
  const target = event.target;
  if (!(target instanceof Node) || !container.contains(target)) return;
  queueMicrotask(() => {
    const active = document.activeElement;
    if (active && active !== document.body) return;
    // Only while that overlay is still the topmost one: a closing overlay gives the focus back itself.
    if (topOverlayContainer() === container && container.isConnected) container.focus({ preventScroll: true });
  });
}

function listen(): void {
  if (listening || typeof window === "undefined") return;
  listening = true;
  window.addEventListener("keydown", onKeyDown, true);
  window.addEventListener("keyup", onKeyUp, true);
  window.addEventListener("blur", onBlur);
  document.addEventListener("focusin", onFocusIn, true);
  document.addEventListener("focusout", onFocusOut, true);
}

/** Adds a layer on top of its kind; the returned function removes it again. */
export function registerLayer(options: LayerOptions): () => void {
  listen();
  const layer: Layer = { ...options, id: nextId++ };
  layers.push(layer);
  return () => {
    const index = layers.findIndex((l) => l.id === layer.id);
    if (index >= 0) layers.splice(index, 1);
  };
}
