// One voice note from permission to finished attachment, apart from its drawing: the start-up steps,
// the status poll with the level meter, the automatic finish at ten minutes, and the guards that make
// "Fertig", the limit, the trash button and closing stop the recorder exactly once.
import type { CaptureAttachment } from "../types";
import { audioExtension } from "../audioExtension";
import type { VoiceRecorder } from "./voiceRecorder";

export const STATUS_POLL_MS = 100;
export const MIN_RECORDING_MS = 800;
export const MAX_RECORDING_MS = 600_000;
export const METER_BARS = 36;
export const METER_FLOOR = 0.08;

export const NO_MICROPHONE_TEXT = "Kein Zugriff aufs Mikrofon – bitte in den Einstellungen erlauben.";
export const TOO_SHORT_TEXT = "Die Aufnahme war zu kurz.";

export interface RecorderCallbacks {
  onFinished: (attachment: CaptureAttachment) => void;
  onCancel: () => void;
  onError: (message: string) => void;
}

export interface RecorderView {
  isRecording: boolean;
  elapsedMs: number;
  levels: number[];
  finishing: boolean;
}

export interface RecorderTimers {
  setInterval: (fn: () => void, ms: number) => unknown;
  clearInterval: (id: unknown) => void;
  now: () => Date;
}

const browserTimers: RecorderTimers = {
  setInterval: (fn, ms) => globalThis.setInterval(fn, ms),
  clearInterval: (id) => globalThis.clearInterval(id as ReturnType<typeof setInterval>),
  now: () => new Date(),
};

/** The meter after one status report: shifted left by one bar, the new level appended. */
export function nextLevels(levels: readonly number[], metering: number | undefined): number[] {
  const db = metering ?? -60;
  const level = Math.min(1, Math.max(METER_FLOOR, (db + 60) / 60));
  return [...levels.slice(1), level];
}

export const initialLevels = (): number[] => Array.from({ length: METER_BARS }, () => METER_FLOOR);

function messageOf(error: unknown): string | undefined {
  return error instanceof Error && error.message ? error.message : undefined;
}

const two = (n: number) => String(n).padStart(2, "0");

export interface RecorderSession {
  /** Asks for the microphone and starts recording unless closed meanwhile. */
  begin(): Promise<void>;
  finish(): Promise<void>;
  discard(): Promise<void>;
  /** The component went away: stop what still runs, report nothing. */
  close(): void;
}

export function createRecorderSession(
  recorder: VoiceRecorder,
  callbacks: RecorderCallbacks,
  onView: (view: RecorderView) => void,
  timers: RecorderTimers = browserTimers,
): RecorderSession {
  let closed = false;
  let stopped = false;
  let finishing = false;
  let poll: unknown = null;
  let view: RecorderView = { isRecording: false, elapsedMs: 0, levels: initialLevels(), finishing: false };
  const publish = (changes: Partial<RecorderView>) => {
    view = { ...view, ...changes };
    if (!closed) onView(view);
  };
  const stopPolling = () => {
    if (poll !== null) timers.clearInterval(poll);
    poll = null;
  };

  const session: RecorderSession = {
    async begin() {
      try {
        const granted = await recorder.requestPermission();
        if (closed) return;
        if (!granted) {
          stopped = true;
          callbacks.onError(NO_MICROPHONE_TEXT);
          return;
        }
        await recorder.prepare();
        if (closed) {
          recorder.release();
          return;
        }
        recorder.start();
      } catch (error) {
        stopped = true;
        recorder.release();
        if (closed) return;
        const message = messageOf(error);
        callbacks.onError(message ? `Aufnahme konnte nicht starten: ${message}` : "Aufnahme konnte nicht starten.");
        return;
      }
      poll = timers.setInterval(() => {
        const status = recorder.status();
        const changes: Partial<RecorderView> = { isRecording: status.isRecording, elapsedMs: status.durationMillis };
        if (status.isRecording) changes.levels = nextLevels(view.levels, status.metering);
        publish(changes);
        if (status.durationMillis >= MAX_RECORDING_MS) void session.finish();
      }, STATUS_POLL_MS);
    },
    async finish() {
      if (finishing || stopped) return;
      finishing = true;
      publish({ finishing: true });
      const elapsed = recorder.status().durationMillis;
      stopPolling();
      try {
        const recording = await recorder.stop();
        stopped = true;
        if (!recording || elapsed < MIN_RECORDING_MS) {
          if (recording) URL.revokeObjectURL(recording.uri);
          callbacks.onError(TOO_SHORT_TEXT);
          callbacks.onCancel();
          return;
        }
        const at = timers.now();
        callbacks.onFinished({
          id: `audio-${at.getTime()}`,
          kind: "audio",
          uri: recording.uri,
          name: `Sprachnotiz ${two(at.getHours())}:${two(at.getMinutes())}.${audioExtension(recording.mimeType)}`,
          mimeType: recording.mimeType,
          durationMs: Math.round(elapsed),
        });
      } catch (error) {
        stopped = true;
        recorder.release();
        callbacks.onError(messageOf(error) ?? "Aufnahme konnte nicht beendet werden.");
        callbacks.onCancel();
      } finally {
        finishing = false;
      }
    },
    async discard() {
      if (finishing) return;
      const wasStopped = stopped;
      stopped = true;
      stopPolling();
      if (!wasStopped) await recorder.stop().catch(() => null);
      recorder.release();
      callbacks.onCancel();
    },
    close() {
      closed = true;
      stopPolling();
      if (!stopped) {
        stopped = true;
        recorder.release();
      }
    },
  };
  return session;
}
