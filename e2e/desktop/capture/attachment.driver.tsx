// Desktop driver: a document attached through the real file chooser of the window. The press on
// "Dokument anhängen" is left to the test outside the window (attachment.desktop.sh), which makes it
// with the real mouse, so the web view opens its chooser for a user's gesture; the test host answers
// it with the test's file. The driver hands over where the button sits, then reports the chip, the
// file the page received and where the button sits then.
import { driveApp } from "../driveApp";
import { button, click, exact, signIn, until } from "../interact";
import { reportToTest, testParam } from "../params";

const steps: string[] = [];
const captureDialog = () => document.querySelector('[role=dialog][aria-label="Was steht an?"]') ?? document;

interface Received {
  name: string;
  type: string;
  size: number;
  text: string;
}

// The files the chooser handed to the page, read before the form takes them over.
function receivedFiles(): Received[] {
  const received: Received[] = [];
  document.addEventListener(
    "change",
    (event) => {
      const input = event.target;
      if (!(input instanceof HTMLInputElement) || input.type !== "file" || !input.files) return;
      for (const file of Array.from(input.files)) {
        const entry = { name: file.name, type: file.type, size: file.size, text: "" };
        received.push(entry);
        void file.text().then((text) => (entry.text = text));
      }
    },
    true,
  );
  return received;
}

async function drive(): Promise<Record<string, unknown>> {
  const received = receivedFiles();
  await signIn(testParam("email"), testParam("password"));
  steps.push("signed in");
  await click("Schnellerfassung", (name) => name.startsWith("Schnellerfassung"));
  const attach = await button("Dokument anhängen", exact("Dokument anhängen"), captureDialog);
  await new Promise((r) => requestAnimationFrame(r));
  const box = attach.getBoundingClientRect();
  const where = { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2), viewWidth: innerWidth, viewHeight: innerHeight };
  await reportToTest("capture-attach-ready.txt", where);
  steps.push("dialog open");
  const chip = await until("attachment chip", () => document.querySelector('[data-testid="capture-attachment"]'), 90_000);
  await until("file read", () => received.length > 0 && received.every((f) => f.text !== ""));
  const chipText = (chip.textContent ?? "").trim();
  steps.push(`chip ${chipText}`);
  // The chip row pushed the button down: where it sits now, for the test's second press.
  await new Promise((r) => requestAnimationFrame(r));
  const moved = attach.getBoundingClientRect();
  const expected = testParam("fileName");
  const ok =
    received.length === 1 &&
    received[0]?.name === expected &&
    received[0]?.type === "text/plain" &&
    received[0]?.text === testParam("content") &&
    chipText.includes(expected) &&
    document.querySelectorAll('[data-testid="capture-attachment"]').length === 1;
  return { ok, steps, chip: chipText, received, ...where, x: Math.round(moved.left + moved.width / 2), y: Math.round(moved.top + moved.height / 2) };
}

export default function run() {
  driveApp("capture-attach.txt", drive, { steps });
}
