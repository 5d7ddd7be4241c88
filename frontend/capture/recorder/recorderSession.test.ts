import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MAX_RECORDING_MS, METER_BARS, NO_MICROPHONE_TEXT, TOO_SHORT_TEXT, createRecorderSession, nextLevels, type RecorderView } from "./recorderSession";
import type { FinishedRecording, VoiceRecorder } from "./voiceRecorder";

/** A recorder whose clock is the fake timers' clock; counts its stops and releases. */
function fakeRecorder(options: { granted?: boolean; prepareError?: Error; recording?: FinishedRecording | null; level?: number } = {}) {
  let startedAt: number | null = null;
  let stoppedAt: number | null = null;
  const counts = { stop: 0, release: 0, start: 0 };
  const recorder: VoiceRecorder = {
    requestPermission: async () => options.granted ?? true,
    prepare: async () => {
      if (options.prepareError) throw options.prepareError;
    },
    start: () => {
      counts.start++;
      startedAt = Date.now();
    },
    stop: async () => {
      counts.stop++;
      stoppedAt = Date.now();
      return options.recording === undefined ? { uri: "blob:rec", mimeType: "audio/webm" } : options.recording;
    },
    status: () => {
      const end = stoppedAt ?? Date.now();
      return { isRecording: startedAt !== null && stoppedAt === null, durationMillis: startedAt === null ? 0 : end - startedAt, metering: options.level };
    },
    release: () => {
      counts.release++;
    },
  };
  return { recorder, counts };
}

function callbacks() {
  return { onFinished: vi.fn(), onCancel: vi.fn(), onError: vi.fn() };
}

const timers = {
  setInterval: (fn: () => void, ms: number) => setInterval(fn, ms),
  clearInterval: (id: unknown) => clearInterval(id as ReturnType<typeof setInterval>),
  now: () => new Date(),
};

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 2, 2, 14, 5, 0));
});
afterEach(() => vi.useRealTimers());

describe("voice recorder session", () => {
  it("attaches a recording of two seconds as a voice note named with the time it was finished", async () => {
    const { recorder } = fakeRecorder({ recording: { uri: "blob:x", mimeType: "audio/mp4" } });
    const cb = callbacks();
    const session = createRecorderSession(recorder, cb, () => undefined, timers);
    await session.begin();
    await vi.advanceTimersByTimeAsync(2_000);
    await session.finish();
    expect(cb.onFinished).toHaveBeenCalledWith({
      id: `audio-${new Date(2026, 2, 2, 14, 5, 2).getTime()}`,
      kind: "audio",
      uri: "blob:x",
      name: "Sprachnotiz 14:05.m4a",
      mimeType: "audio/mp4",
      durationMs: 2_000,
    });
    expect(cb.onError).not.toHaveBeenCalled();
  });

  it("refuses a recording under 800 ms", async () => {
    const { recorder } = fakeRecorder();
    const cb = callbacks();
    const session = createRecorderSession(recorder, cb, () => undefined, timers);
    await session.begin();
    await vi.advanceTimersByTimeAsync(500);
    await session.finish();
    expect(cb.onError).toHaveBeenCalledWith(TOO_SHORT_TEXT);
    expect(cb.onCancel).toHaveBeenCalledOnce();
    expect(cb.onFinished).not.toHaveBeenCalled();
  });

  it("finishes by itself at ten minutes, and later stops do nothing", async () => {
    const { recorder, counts } = fakeRecorder();
    const cb = callbacks();
    const session = createRecorderSession(recorder, cb, () => undefined, timers);
    await session.begin();
    await vi.advanceTimersByTimeAsync(MAX_RECORDING_MS + 200);
    expect(cb.onFinished).toHaveBeenCalledOnce();
    expect(cb.onFinished.mock.calls[0]?.[0]).toMatchObject({ durationMs: MAX_RECORDING_MS, name: "Sprachnotiz 14:15.webm" });
    await session.finish();
    await session.discard();
    session.close();
    expect(counts.stop).toBe(1);
    expect(cb.onFinished).toHaveBeenCalledOnce();
  });

  it("stops once when Fertig is pressed twice while finishing", async () => {
    const { recorder, counts } = fakeRecorder();
    const cb = callbacks();
    const session = createRecorderSession(recorder, cb, () => undefined, timers);
    await session.begin();
    await vi.advanceTimersByTimeAsync(1_000);
    await Promise.all([session.finish(), session.finish()]);
    expect(counts.stop).toBe(1);
    expect(cb.onFinished).toHaveBeenCalledOnce();
  });

  it.each([
    ["refused permission", { granted: false }, NO_MICROPHONE_TEXT],
    ["a failing start", { prepareError: new Error("Kein Gerät") }, "Aufnahme konnte nicht starten: Kein Gerät"],
    ["a start failing without message", { prepareError: new Error("") }, "Aufnahme konnte nicht starten."],
  ])("reports %s and never records", async (_name, options, message) => {
    const { recorder, counts } = fakeRecorder(options);
    const cb = callbacks();
    const session = createRecorderSession(recorder, cb, () => undefined, timers);
    await session.begin();
    expect(cb.onError).toHaveBeenCalledWith(message);
    expect(counts.start).toBe(0);
    await session.finish();
    expect(counts.stop).toBe(0);
  });

  it("does not start when closed while asking for permission, and lets go of the microphone", async () => {
    const { recorder, counts } = fakeRecorder();
    const cb = callbacks();
    const session = createRecorderSession(recorder, cb, () => undefined, timers);
    const begun = session.begin();
    session.close();
    await begun;
    expect(counts.start).toBe(0);
    expect(counts.release).toBeGreaterThan(0);
    expect(cb.onError).not.toHaveBeenCalled();
  });

  it("discards without attaching, and closing afterwards stops nothing more", async () => {
    const { recorder, counts } = fakeRecorder();
    const cb = callbacks();
    const session = createRecorderSession(recorder, cb, () => undefined, timers);
    await session.begin();
    await vi.advanceTimersByTimeAsync(3_000);
    await session.discard();
    session.close();
    expect(cb.onCancel).toHaveBeenCalledOnce();
    expect(cb.onFinished).not.toHaveBeenCalled();
    expect(counts.stop).toBe(1);
  });

  it("feeds the meter every 100 ms while recording", async () => {
    const { recorder } = fakeRecorder({ level: -30 });
    const views: RecorderView[] = [];
    const session = createRecorderSession(recorder, callbacks(), (v) => views.push(v), timers);
    await session.begin();
    await vi.advanceTimersByTimeAsync(300);
    const last = views.at(-1) as RecorderView;
    expect(views).toHaveLength(3);
    expect(last.levels).toHaveLength(METER_BARS);
    expect(last.levels.slice(-3)).toEqual([0.5, 0.5, 0.5]);
    expect(last.levels[0]).toBe(0.08);
    expect(last.elapsedMs).toBe(300);
  });
});

describe("nextLevels", () => {
  it.each([
    [undefined, 0.08],
    [-160, 0.08],
    [-60, 0.08],
    [-15, 0.75],
    [0, 1],
    [6, 1],
  ])("a level of %s dB draws a bar of %s", (db, bar) => {
    const levels = nextLevels(Array.from({ length: METER_BARS }, (_, i) => i), db);
    expect(levels).toHaveLength(METER_BARS);
    expect(levels[0]).toBe(1);
    expect(levels.at(-1)).toBeCloseTo(bar);
  });
});
