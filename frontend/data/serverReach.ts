// Whether the backend answers. A request that got no answer at all marks the server as gone; from
// then on a small probe asks again, less often the longer it stays away, until some request gets an
// answer, which tells the listeners that the server is back.

/** The waits between probes; the last one repeats. */
export const PROBE_DELAYS_MS: readonly number[] = [2_000, 4_000, 8_000, 15_000];

export interface ServerReach {
  /** A request got an answer (any status). */
  answered(): void;
  /** A request got no answer. */
  unanswered(): void;
  isGone(): boolean;
  /** Called each time the server answers again after it was gone. */
  onBack(listener: () => void): () => void;
}

export interface ServerReachOptions {
  /** Asks the server once; its request reports its own outcome through `answered` and `unanswered`. */
  probe: () => Promise<unknown>;
  delays?: readonly number[];
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (timer: unknown) => void;
}

export function createServerReach({
  probe,
  delays = PROBE_DELAYS_MS,
  setTimer = (run, ms) => setTimeout(run, ms),
  clearTimer = (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
}: ServerReachOptions): ServerReach {
  let gone = false;
  let attempt = 0;
  let timer: unknown = null;
  const listeners = new Set<() => void>();

  const schedule = () => {
    const delay = delays[Math.min(attempt, delays.length - 1)] ?? 15_000;
    attempt += 1;
    timer = setTimer(() => {
      timer = null;
      void probe()
        .catch(() => undefined)
        .then(() => {
          if (gone && timer === null) schedule();
        });
    }, delay);
  };

  return {
    answered() {
      if (!gone) return;
      gone = false;
      if (timer !== null) clearTimer(timer);
      timer = null;
      for (const listener of [...listeners]) listener();
    },
    unanswered() {
      if (gone) return;
      gone = true;
      attempt = 0;
      schedule();
    },
    isGone: () => gone,
    onBack(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** Whether a failed fetch got no answer, as against one the page itself called off. */
export function isNoAnswerFailure(error: unknown): boolean {
  return !(error instanceof Error && error.name === "AbortError");
}

/** `platformFetch` with every outcome told to `reach`. */
export function watchAnswers(reach: ServerReach, platformFetch: () => typeof fetch): typeof fetch {
  return (input, init) =>
    platformFetch()(input, init).then(
      (response) => {
        reach.answered();
        return response;
      },
      (error: unknown) => {
        if (isNoAnswerFailure(error)) reach.unanswered();
        throw error;
      },
    );
}
