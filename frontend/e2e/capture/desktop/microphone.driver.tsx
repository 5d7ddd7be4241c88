// Desktop driver: a voice note in the real window. With the engine's mock microphone a two-second
// recording becomes a "Sprachnotiz" chip and an upload whose stored type is the one the recorder
// produced; with the microphone refused by the host the page says it has no access.
import { createRoot } from "react-dom/client";
import { App } from "../../../ui/App";
import "../../../ui/fonts";
import { backendClient } from "../../../backend/client";
import { click, exact, signIn, until } from "../../desktop/interact";
import { reportToTest, testParam } from "../../desktop/params";

const steps: string[] = [];
const NO_ACCESS = "Kein Zugriff aufs Mikrofon – bitte in den Einstellungen erlauben.";
const captureDialog = () => document.querySelector('[role=dialog][aria-label="Was steht an?"]') ?? document;

interface SentFile {
  path: string;
  name: string;
  mimeType: string;
  kind: string;
}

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
  await signIn(testParam("email"), testParam("password"));
  steps.push("signed in");
  await click("Schnellerfassung", (name) => name.startsWith("Schnellerfassung"));
  // The home screen's capture card has a microphone too: wait for the dialog's own.
  await until("the capture dialog", () => document.querySelector('[role=dialog][aria-label="Was steht an?"]'));
  await click("microphone", exact("Sprachnotiz aufnehmen"), captureDialog);
  if (testParam("mode") === "denied") {
    await until("no-access toast", () => document.body.innerText.includes(NO_ACCESS));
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
    return { ok, steps, mediaRecorder: typeof MediaRecorder, getUserMedia, refusal };
  }
  // A recorder that gives up says why in a toast that stays only four seconds: keep what it said.
  const said: string[] = [];
  const watcher = new MutationObserver(() => {
    const text = document.body.innerText.match(/Aufnahme[^\n]*|Kein Zugriff[^\n]*/g) ?? [];
    for (const line of text) if (!said.includes(line) && !line.startsWith("Aufnahme läuft")) said.push(line);
  });
  watcher.observe(document.body, { subtree: true, childList: true, characterData: true });
  await until("two seconds recorded", () => {
    if (said.length > 0) throw new Error(`recorder: ${said.join(" | ")}`);
    return document.querySelector('[aria-label^="Aufnahme läuft, 0:02"]');
  }, 30_000);
  watcher.disconnect();
  steps.push("recording");
  await click("Fertig", exact("Fertig"), captureDialog);
  const chip = await until("voice-note chip", () => document.querySelector('[data-testid="capture-attachment"]'));
  steps.push(`chip ${(chip.textContent ?? "").trim()}`);
  await click("Erkennen", exact("Erkennen"), captureDialog);
  await until("analysis request", () => sent.length > 0, 30_000);
  const file = sent[0] as SentFile;
  const { data, error } = await backendClient.storage.from("capture-uploads").download(file.path);
  if (error || !data) throw new Error(`download of ${file.path}: ${error?.message ?? "no data"}`);
  const stored = data.type.split(";")[0];
  const extension = file.path.slice(file.path.lastIndexOf(".") + 1);
  const nameExtension = file.name.slice(file.name.lastIndexOf(".") + 1);
  const matching = (type: string, ext: string) => (type.includes("webm") ? ext === "webm" : type.includes("mp4") ? ext === "m4a" : type.includes("ogg") ? ext === "ogg" : true);
  const ok =
    (chip.textContent ?? "").includes("Sprachnotiz") &&
    file.kind === "audio" &&
    stored === file.mimeType &&
    data.size > 0 &&
    extension === nameExtension &&
    matching(file.mimeType, extension);
  return { ok, steps, file, stored, size: data.size };
}

function report(state: Record<string, unknown>) {
  const name = testParam("mode") === "denied" ? "microphone-denied-desktop.txt" : "microphone-desktop.txt";
  console.info(name, JSON.stringify(state));
  void reportToTest(name, state);
}

export default function run() {
  const container = document.getElementById("root");
  if (!container) return;
  createRoot(container).render(<App />);
  drive().then(report, (error: unknown) =>
    report({ ok: false, steps, error: error instanceof Error ? error.message : String(error), screen: document.body.innerText.slice(0, 400) }),
  );
}
