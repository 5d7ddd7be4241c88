// The page's door to the desktop host. The host injects `__SHELL_INTERNALS__` and
// `__SHELL_EVENT_INTERNALS__` before this code runs; in a plain browser neither exists and
// `isDesktopShell()` is false, so callers pick their browser behaviour instead.

export type InvokeArgs = Record<string, unknown> | ArrayBuffer | Uint8Array;

export interface InvokeOptions {
  headers?: Record<string, string>;
}

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type EventHandler<T> = (event: ShellEvent<T>) => void;
export type UnlistenFn = () => Promise<void>;

// What the injected bridge scripts provide (see shell/js/).
export interface ShellInternals {
  transformCallback(callback: (data: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  runCallback(id: number, data: unknown): void;
  convertFileSrc(path: string, protocol?: string): string;
  invoke(cmd: string, args?: InvokeArgs | null, options?: InvokeOptions): Promise<unknown>;
  metadata: {
    currentWindow: { label: string };
    currentWebview: { windowLabel: string; label: string };
  };
}

export interface ShellEventInternals {
  registerListener(event: string, eventId: number, handlerId: number): void;
  unregisterListener(event: string, eventId: number): void;
}

declare global {
  interface Window {
    isDesktopShell?: boolean;
    __SHELL_INTERNALS__?: ShellInternals;
    __SHELL_EVENT_INTERNALS__?: ShellEventInternals;
  }
}

export function isDesktopShell(): boolean {
  return typeof window !== "undefined" && window.isDesktopShell === true;
}

function internals(): ShellInternals {
  const bridge = window.__SHELL_INTERNALS__;
  if (!bridge) throw new Error("Desktop host bridge is not available");
  return bridge;
}

function eventInternals(): ShellEventInternals {
  const registry = window.__SHELL_EVENT_INTERNALS__;
  if (!registry) throw new Error("Desktop host event registry is not available");
  return registry;
}

// Sends one command; resolves with its result, rejects with the host's error value (a plain string
// for every command the page calls).
export function invoke<T>(cmd: string, args: InvokeArgs = {}, options?: InvokeOptions): Promise<T> {
  return internals().invoke(cmd, args, options) as Promise<T>;
}

export function convertFileSrc(path: string, protocol = "asset"): string {
  return internals().convertFileSrc(path, protocol);
}

export async function unlisten(event: string, eventId: number): Promise<void> {
  eventInternals().unregisterListener(event, eventId);
  await invoke<null>("plugin:event|unlisten", { event, eventId });
}

export async function listen<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  const handlerId = internals().transformCallback((data) => handler(data as ShellEvent<T>));
  let eventId: number;
  try {
    eventId = await invoke<number>("plugin:event|listen", { event, target: { kind: "Any" }, handler: handlerId });
  } catch (error) {
    internals().unregisterCallback(handlerId);
    throw error;
  }
  eventInternals().registerListener(event, eventId, handlerId);
  return () => unlisten(event, eventId);
}

type ChannelFrame<T> = { message: T; index: number } | { end: true; index: number };

function isEndFrame<T>(frame: ChannelFrame<T>): frame is { end: true; index: number } {
  return "end" in frame && frame.end === true;
}

// A page-side channel: the host sends numbered messages; they are handed to `onmessage` in index
// order, early ones wait until the gap is filled. It travels to the host as "__CHANNEL__:" + id.
export class Channel<T> {
  readonly id: number;
  onmessage: (message: T) => void;
  private nextIndex = 0;
  private pending = new Map<number, T>();
  private endIndex: number | undefined;

  constructor(onmessage?: (message: T) => void) {
    this.onmessage = onmessage ?? (() => {});
    this.id = internals().transformCallback((data) => this.receive(data as ChannelFrame<T>));
  }

  private receive(frame: ChannelFrame<T>): void {
    if (isEndFrame(frame)) {
      this.endIndex = frame.index;
    } else {
      this.pending.set(frame.index, frame.message);
    }
    this.drain();
  }

  private drain(): void {
    while (this.pending.has(this.nextIndex)) {
      const message = this.pending.get(this.nextIndex) as T;
      this.pending.delete(this.nextIndex);
      this.nextIndex += 1;
      this.onmessage(message);
    }
    if (this.endIndex !== undefined && this.nextIndex >= this.endIndex) {
      internals().unregisterCallback(this.id);
    }
  }

  toJSON(): string {
    return `__CHANNEL__:${this.id}`;
  }
}
