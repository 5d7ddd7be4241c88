// One write at a time per control: every press that saves goes through a guard, so a double click,
// a repeated Enter or a second button of the same record cannot start a second write while the
// first one runs. The check is a ref, read at the moment of the press: a mutation's own pending
// flag reaches the drawing only a batch later, after the second press may already be handled.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

export interface WriteGuard {
  /** A write started here runs (for drawing: a busy button, a sheet that stays). */
  readonly busy: boolean;
  /** The same at this moment, before the next drawing: for presses and close requests. */
  running(): boolean;
  /**
   * Starts `write` unless one runs; a press meanwhile does nothing. A write that returns a promise
   * holds the guard until it settles; the write handles its own outcome.
   */
  run(write: () => unknown): Promise<void>;
  /** `action`, done only while no write runs (a sheet's close paths while it saves). */
  whenIdle(action: () => void): () => void;
  /** The control is still on screen; an outcome that arrives after it left is told elsewhere. */
  mounted(): boolean;
  /**
   * Awaits `write` and hands its outcome to `here` while the control is on screen, else to
   * `elsewhere` (a toast): a flow that left before the answer can show nothing itself.
   */
  settle<T>(write: Promise<T>, here: WriteOutcome<T>, elsewhere: WriteOutcome<T>): Promise<void>;
}

/** What a write's answer does: its result, or the German message of its failure. */
export interface WriteOutcome<T> {
  done(result: T): void;
  failed(message: string): void;
}

const UNKNOWN_FAILURE = "Unbekannter Fehler.";

const isPromiseLike = (value: unknown): value is PromiseLike<unknown> =>
  typeof value === "object" && value !== null && typeof (value as { then?: unknown }).then === "function";

export function useWriteGuard(): WriteGuard {
  const runningRef = useRef(false);
  const mountedRef = useRef(true);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    mountedRef.current = true;
    return () => {
      mountedRef.current = false;
    };
  }, []);

  const running = useCallback(() => runningRef.current, []);
  const mounted = useCallback(() => mountedRef.current, []);

  const run = useCallback(async (write: () => unknown) => {
    if (runningRef.current) return;
    runningRef.current = true;
    let result: unknown;
    try {
      result = write();
    } catch (error) {
      runningRef.current = false;
      throw error;
    }
    if (!isPromiseLike(result)) {
      runningRef.current = false;
      return;
    }
    setBusy(true);
    try {
      await result;
    } finally {
      runningRef.current = false;
      setBusy(false);
    }
  }, []);

  const whenIdle = useCallback(
    (action: () => void) => () => {
      if (!runningRef.current) action();
    },
    [],
  );

  const settle = useCallback(async <T>(write: Promise<T>, here: WriteOutcome<T>, elsewhere: WriteOutcome<T>) => {
    let result: T;
    try {
      result = await write;
    } catch (error) {
      (mountedRef.current ? here : elsewhere).failed((error instanceof Error && error.message) || UNKNOWN_FAILURE);
      return;
    }
    (mountedRef.current ? here : elsewhere).done(result);
  }, []);

  return useMemo(() => ({ busy, running, run, whenIdle, mounted, settle }), [busy, running, run, whenIdle, mounted, settle]);
}
