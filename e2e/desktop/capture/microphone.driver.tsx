// Desktop driver: a voice note in the real window. With the engine's mock microphone a two-second
// recording becomes a "Sprachnotiz" chip and an upload stored in the type the engine's recorder
// reported, whose bytes are of that container and whose name carries its extension; with the
// microphone refused by the host the page says it has no access.
import { backendClient } from "../../../frontend/data/client";
import { driveApp } from "../driveApp";
import { click, exact, signIn, until } from "../interact";
import { testParam } from "../params";

const steps: string[] = [];
const NO_ACCESS = "Kein Zugriff aufs Mikrofon – bitte in den Einstellungen erlauben.";
// The first use of the microphone in a fresh profile waits for GStreamer to build its plugin
// registry, which takes half a minute and more on a busy machine.
const FIRST_MEDIA_MS = 120_000;
const captureDialog = () => document.querySelector('[role=dialog][aria-label="Was steht an?"]') ?? document;

interface SentFile {
  path: string;
  name: string;
  mimeType: string;
  kind: string;
}

interface Recorded {
  /** The engine's own name of what it recorded, without parameters. */
  mimeType: string;
  bytes: number;
  /** What the recorder went through, for a failure's message. */
  events: string[];
}

// The page records through the engine's MediaRecorder; the driver keeps what each one reported.
function observeRecorders(): Recorded[] {
  const recorded: Recorded[] = [];
  const Engine = window.MediaRecorder;
  if (typeof Engine !== "function") return recorded;
  window.MediaRecorder = class extends Engine {
    constructor(stream: MediaStream, options?: MediaRecorderOptions) {
      super(stream, options);
      const entry: Recorded = { mimeType: "", bytes: 0, events: [] };
      recorded.push(entry);
      this.addEventListener("start", () => entry.events.push(`start ${this.state}`));
      this.addEventListener("error", (event) => entry.events.push(`error ${String((event as ErrorEvent).error ?? event.type)}`));
      this.addEventListener("dataavailable", (event) => {
        entry.bytes += event.data.size;
        entry.events.push(`data ${event.data.size}`);
      });
      this.addEventListener("stop", () => {
        entry.mimeType = (this.mimeType || "").split(";")[0]?.trim() ?? "";
        entry.events.push("stop");
      });
    }
  };
  return recorded;
}

// How each request for the microphone ended and when, for a failure's message.
function observeMicrophoneRequests(): string[] {
  const events: string[] = [];
  const media = navigator.mediaDevices as MediaDevices | undefined;
  if (!media?.getUserMedia) return events;
  const original = media.getUserMedia.bind(media);
  const since = performance.now();
  const at = () => `${Math.round(performance.now() - since)} ms`;
  media.getUserMedia = (constraints) => {
    events.push(`asked ${at()}`);
    return original(constraints).then(
      (stream) => {
        events.push(`granted ${at()}`);
        return stream;
      },
      (error: unknown) => {
        events.push(`refused ${error instanceof DOMException ? error.name : String(error)} ${at()}`);
        throw error;
      },
    );
  };
  return events;
}

// What the page said about the recorder in its toasts, which stay only four seconds.
function watchRecorderMessages(): { said: string[]; stop: () => void } {
  const said: string[] = [];
  const watcher = new MutationObserver(() => {
    const text = document.body.innerText.match(/Aufnahme[^\n]*|Kein Zugriff[^\n]*/g) ?? [];
    for (const line of text) if (!said.includes(line) && !line.startsWith("Aufnahme läuft")) said.push(line);
  });
  watcher.observe(document.body, { subtree: true, childList: true, characterData: true });
  return { said, stop: () => watcher.disconnect() };
}

// The container the first bytes belong to, read from its signature.
async function containerOf(data: Blob): Promise<string> {
  const head = new Uint8Array(await data.slice(0, 12).arrayBuffer());
  const ascii = (from: number, to: number) => String.fromCharCode(...head.slice(from, to));
  if (ascii(4, 8) === "ftyp") return "mp4";
  if (head[0] === 0x1a && head[1] === 0x45 && head[2] === 0xdf && head[3] === 0xa3) return "webm";
  if (ascii(0, 4) === "OggS") return "ogg";
  return `unknown (${Array.from(head, (b) => b.toString(16).padStart(2, "0")).join(" ")})`;
}

// What each container is called by a media type, and the extension a voice note of it gets.
const CONTAINERS: Record<string, { container: string; extension: string }> = {
  "audio/mp4": { container: "mp4", extension: "m4a" },
  "video/mp4": { container: "mp4", extension: "m4a" },
  "audio/webm": { container: "webm", extension: "webm" },
  "video/webm": { container: "webm", extension: "webm" },
  "audio/ogg": { container: "ogg", extension: "ogg" },
};

// The analysis request names the uploaded files; the driver listens in to find the upload.
function recordAnalysisFiles(): SentFile[] {
  const sent: SentFile[] = [];
  const original = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    if (url.includes("/api/public/capture-process") && typeof init?.body === "string") {
      const body = JSON.parse(init.body) as { files?: SentFile[] };
      sent.push(...(body.files ?? []));
    }
    return original(input, init);
  };
  return sent;
}

async function drive(): Promise<Record<string, unknown>> {
  const sent = recordAnalysisFiles();
  const recorded = observeRecorders();
  await signIn(testParam("email"), testParam("password"));
  steps.push("signed in");
  await click("Schnellerfassung", (name) => name.startsWith("Schnellerfassung"));
  // The home screen's capture card has a microphone too: wait for the dialog's own.
  await until("the capture dialog", () => document.querySelector('[role=dialog][aria-label="Was steht an?"]'));
  const requests = observeMicrophoneRequests();
  const messages = watchRecorderMessages();
  const waitedFor = (error: unknown) => {
    const what = error instanceof Error ? error.message : String(error);
    return new Error(`${what}; microphone requests: ${JSON.stringify(requests)}; said: ${JSON.stringify(messages.said)}; engine's recorders: ${JSON.stringify(recorded)}`);
  };
  await click("microphone", exact("Sprachnotiz aufnehmen"), captureDialog);
  if (testParam("mode") === "denied") {
    await until("no-access toast", () => messages.said.some((line) => line.includes(NO_ACCESS)), FIRST_MEDIA_MS).catch((error: unknown) => {
      throw waitedFor(error);
    });
    messages.stop();
    steps.push("no-access toast");
    const recorderGone = !document.querySelector('[aria-label^="Aufnahme läuft"]');
    // The same toast would show if the engine had no getUserMedia at all: the host's refusal is
    // told apart by asking once more and reading how the engine says no.
    const getUserMedia = typeof navigator.mediaDevices?.getUserMedia;
    const refusal =
      getUserMedia === "function"
        ? await navigator.mediaDevices.getUserMedia({ audio: true }).then(
            (stream) => {
              stream.getTracks().forEach((track) => track.stop());
              return "granted";
            },
            (error: unknown) => (error instanceof DOMException ? error.name : String(error)),
          )
        : "no getUserMedia";
    const ok = recorderGone && refusal === "NotAllowedError";
    return { ok, steps, mediaRecorder: typeof MediaRecorder, getUserMedia, refusal, requests };
  }
  await until("two seconds recorded", () => {
    if (messages.said.length > 0) throw new Error(`recorder: ${messages.said.join(" | ")}`);
    return document.querySelector('[aria-label^="Aufnahme läuft, 0:02"]');
  }, FIRST_MEDIA_MS).catch((error: unknown) => {
    throw waitedFor(error);
  });
  messages.stop();
  steps.push("recording");
  await click("Fertig", exact("Fertig"), captureDialog);
  const chip = await until("voice-note chip", () => document.querySelector('[data-testid="capture-attachment"]'));
  const chipText = (chip.textContent ?? "").trim();
  steps.push(`chip ${chipText}`);
  const engine = recorded.at(-1);
  if (!engine?.mimeType) throw new Error(`the engine's recorder reported no type: ${JSON.stringify(recorded)}`);
  await click("Erkennen", exact("Erkennen"), captureDialog);
  await until("analysis request", () => sent.length > 0, 30_000);
  const file = sent[0] as SentFile;
  // The stand-in serves stored objects through signed addresses only.
  const { data: signed, error } = await backendClient.storage.from("capture-uploads").createSignedUrl(file.path, 60);
  if (error || !signed) throw new Error(`signing ${file.path}: ${error?.message ?? "no address"}`);
  const response = await fetch(signed.signedUrl);
  if (!response.ok) throw new Error(`download of ${file.path}: ${response.status}`);
  const stored = response.headers.get("content-type")?.split(";")[0]?.trim() ?? "";
  const data = await response.blob();
  const container = await containerOf(data);
  const extension = file.path.slice(file.path.lastIndexOf(".") + 1);
  const nameExtension = file.name.slice(file.name.lastIndexOf(".") + 1);
  const expected = CONTAINERS[engine.mimeType];
  const checks = {
    chip: chipText.includes("Sprachnotiz"),
    kind: file.kind === "audio",
    sentType: file.mimeType === engine.mimeType,
    storedType: stored === engine.mimeType,
    bytes: data.size > 0 && data.size === engine.bytes,
    container: expected !== undefined && container === expected.container,
    extension: expected !== undefined && extension === expected.extension && nameExtension === extension,
  };
  const ok = Object.values(checks).every(Boolean);
  return { ok, steps, recorded: engine, requests, file, stored, container, size: data.size, checks: ok ? undefined : checks };
}

export default function run() {
  driveApp(testParam("mode") === "denied" ? "microphone-denied-desktop.txt" : "microphone-desktop.txt", drive, { steps });
}
