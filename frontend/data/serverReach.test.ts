import { describe, expect, it, vi } from "vitest";
import { createServerReach, watchAnswers } from "./serverReach";

function manualTimers() {
  const pending: { run: () => void; ms: number }[] = [];
  return {
    pending,
    setTimer: (run: () => void, ms: number) => {
      const timer = { run, ms };
      pending.push(timer);
      return timer;
    },
    clearTimer: (timer: unknown) => {
      const at = pending.indexOf(timer as (typeof pending)[number]);
      if (at >= 0) pending.splice(at, 1);
    },
    /** Runs the next timer and lets its probe settle. */
    async next() {
      const timer = pending.shift();
      if (!timer) throw new Error("no timer");
      timer.run();
      await new Promise((resolve) => setTimeout(resolve, 0));
      return timer.ms;
    },
  };
}

describe("server reach", () => {
  it("probes after a request got no answer, less often the longer the server stays away, and tells once when it answers", async () => {
    const timers = manualTimers();
    let serverUp = false;
    const back = vi.fn();
    const reach = createServerReach({
      probe: () => (serverUp ? Promise.resolve(reach.answered()) : Promise.reject(reach.unanswered())),
      delays: [2_000, 4_000, 15_000],
      ...timers,
    });
    reach.onBack(back);

    reach.answered();
    expect(timers.pending).toHaveLength(0);
    reach.unanswered();
    reach.unanswered();
    expect(reach.isGone()).toBe(true);
    expect(await timers.next()).toBe(2_000);
    expect(await timers.next()).toBe(4_000);
    expect(await timers.next()).toBe(15_000);
    expect(timers.pending.map((t) => t.ms)).toEqual([15_000]);
    expect(back).not.toHaveBeenCalled();

    serverUp = true;
    await timers.next();
    expect(back).toHaveBeenCalledTimes(1);
    expect(reach.isGone()).toBe(false);
    expect(timers.pending).toHaveLength(0);
  });

  it("stops probing when another request gets an answer first, and starts again from the shortest wait", async () => {
    const timers = manualTimers();
    const probe = vi.fn(() => Promise.resolve());
    const back = vi.fn();
    const reach = createServerReach({ probe, delays: [2_000, 4_000], ...timers });
    reach.onBack(back);
    reach.unanswered();
    reach.answered();
    expect(back).toHaveBeenCalledTimes(1);
    expect(timers.pending).toHaveLength(0);
    reach.unanswered();
    expect(timers.pending.map((t) => t.ms)).toEqual([2_000]);
    expect(probe).not.toHaveBeenCalled();
  });

  it("counts any answer, whatever its status, and no request the page called off itself", async () => {
    const reach = createServerReach({ probe: () => Promise.resolve(), setTimer: () => null, clearTimer: () => {} });
    const outcomes: (Response | Error)[] = [
      new DOMException("aborted", "AbortError") as unknown as Error,
      new TypeError("Failed to fetch"),
      new Response("{}", { status: 503 }),
    ];
    const watched = watchAnswers(reach, () => (async () => {
      const next = outcomes.shift()!;
      if (next instanceof Response) return next;
      throw next;
    }) as unknown as typeof fetch);

    await expect(watched("https://x.test/rest/v1/tasks")).rejects.toThrow("aborted");
    expect(reach.isGone()).toBe(false);
    await expect(watched("https://x.test/rest/v1/tasks")).rejects.toThrow("Failed to fetch");
    expect(reach.isGone()).toBe(true);
    expect((await watched("https://x.test/rest/v1/tasks")).status).toBe(503);
    expect(reach.isGone()).toBe(false);
  });
});
