// Microphone recording in the web view: a permission probe, then the media recorder over one
// microphone stream with level metering. The finished recording is one in-memory blob behind a local
// object address, with the media type the engine really produced.
export interface RecorderStatus {
  isRecording: boolean;
  durationMillis: number;
  /** Input level in dB relative to full scale; -160 for silence. */
  metering?: number;
}

export interface FinishedRecording {
  uri: string;
  mimeType: string;
}

export interface VoiceRecorder {
  /** Opens the microphone briefly; false when access is refused. */
  requestPermission(): Promise<boolean>;
  prepare(): Promise<void>;
  start(): void;
  /** Stops and hands over the recording; null when nothing was recorded. */
  stop(): Promise<FinishedRecording | null>;
  status(): RecorderStatus;
  /** Lets go of the microphone and the meter, whatever state the recorder is in. */
  release(): void;
}

export const PREFERRED_MIME_TYPE = "audio/webm";
export const AUDIO_BITS_PER_SECOND = 128_000;
export const SILENCE_DB = -160;

function isRefusal(error: unknown): boolean {
  const name = (error as { name?: unknown } | null)?.name;
  return name === "NotAllowedError" || name === "SecurityError" || name === "PermissionDeniedError";
}

/** dB full scale of the samples' root mean square. */
export function rmsDecibels(samples: Float32Array): number {
  if (samples.length === 0) return SILENCE_DB;
  let sum = 0;
  for (const s of samples) sum += s * s;
  const rms = Math.sqrt(sum / samples.length);
  return rms > 0 ? Math.max(SILENCE_DB, 20 * Math.log10(rms)) : SILENCE_DB;
}

export function createWebVoiceRecorder(): VoiceRecorder {
  let stream: MediaStream | null = null;
  let recorder: MediaRecorder | null = null;
  let audio: AudioContext | null = null;
  let analyser: AnalyserNode | null = null;
  let samples: Float32Array<ArrayBuffer> | null = null;
  let chunks: Blob[] = [];
  let startedAt = 0;
  let stoppedAfter = 0;

  const stopTracks = () => {
    stream?.getTracks().forEach((t) => t.stop());
    stream = null;
  };

  return {
    async requestPermission() {
      if (!navigator.mediaDevices?.getUserMedia) return false;
      try {
        const probe = await navigator.mediaDevices.getUserMedia({ audio: true });
        probe.getTracks().forEach((t) => t.stop());
        return true;
      } catch (error) {
        if (isRefusal(error)) return false;
        throw error;
      }
    },
    async prepare() {
      stream = await navigator.mediaDevices.getUserMedia({ audio: true });
      const options: MediaRecorderOptions = { audioBitsPerSecond: AUDIO_BITS_PER_SECOND };
      if (typeof MediaRecorder.isTypeSupported === "function" && MediaRecorder.isTypeSupported(PREFERRED_MIME_TYPE)) {
        options.mimeType = PREFERRED_MIME_TYPE;
      }
      recorder = new MediaRecorder(stream, options);
      recorder.ondataavailable = (event) => {
        if (event.data.size > 0) chunks.push(event.data);
      };
      try {
        audio = new AudioContext();
        analyser = audio.createAnalyser();
        analyser.fftSize = 1024;
        audio.createMediaStreamSource(stream).connect(analyser);
        samples = new Float32Array(analyser.fftSize);
      } catch {
        // Without a meter the recording still works; the bars stay low.
        analyser = null;
      }
    },
    start() {
      if (!recorder) throw new Error("Die Aufnahme ist nicht vorbereitet.");
      chunks = [];
      recorder.start(250);
      startedAt = performance.now();
    },
    async stop() {
      const active = recorder;
      if (!active) return null;
      stoppedAfter = performance.now() - startedAt;
      if (active.state !== "inactive") {
        await new Promise<void>((resolve) => {
          active.addEventListener("stop", () => resolve(), { once: true });
          active.stop();
        });
      }
      const mimeType = (active.mimeType || chunks[0]?.type || PREFERRED_MIME_TYPE).split(";")[0] as string;
      recorder = null;
      stopTracks();
      void audio?.close().catch(() => undefined);
      audio = null;
      if (chunks.length === 0) return null;
      const blob = new Blob(chunks, { type: mimeType });
      return { uri: URL.createObjectURL(blob), mimeType };
    },
    status() {
      const isRecording = recorder?.state === "recording";
      const status: RecorderStatus = { isRecording, durationMillis: isRecording ? performance.now() - startedAt : stoppedAfter };
      if (isRecording && analyser && samples) {
        analyser.getFloatTimeDomainData(samples);
        status.metering = rmsDecibels(samples);
      }
      return status;
    },
    release() {
      try {
        if (recorder && recorder.state !== "inactive") recorder.stop();
      } catch {
        // Already stopped.
      }
      recorder = null;
      stopTracks();
      void audio?.close().catch(() => undefined);
      audio = null;
    },
  };
}
