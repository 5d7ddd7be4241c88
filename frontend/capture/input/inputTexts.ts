// The fixed texts and limits of the capture form.
import type { CaptureStage } from "../processCapture";
import type { CaptureAttachment, CaptureContext } from "../types";

export const CAPTURE_EXAMPLES = [
  "Morgen 10 Uhr Termin bei Albers wegen PV-Anlage, danach Angebot schicken",
  "Rechnung an Wolters bis Freitag schicken",
  "Neuer Kontakt bei Hansen GmbH, jana.peters@hansen-gmbh.de",
  "Notiz zu Albers: ruft nächste Woche zurück",
  "Idee: Wartungsverträge für Bestandskunden anbieten",
] as const;

export const EXAMPLE_ROTATION_MS = 4_000;

export const DOCUMENT_TYPES = [
  "application/pdf",
  "image/*",
  "text/plain",
  "application/msword",
  "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
  "application/vnd.ms-excel",
  "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
].join(",");

export function capturePlaceholder(context: CaptureContext | null, exampleIndex: number): string {
  if (context) return `Wie lief „${context.title}“? Einfach erzählen, aufnehmen oder Dokument anhängen …`;
  return `z. B. ${CAPTURE_EXAMPLES[exampleIndex % CAPTURE_EXAMPLES.length]}`;
}

export function progressText(step: CaptureStage | null, attachments: readonly CaptureAttachment[]): string {
  switch (step) {
    case "upload":
      return "Dateien werden sicher hochgeladen …";
    case "analyze":
      return attachments.some((a) => a.kind === "audio") ? "Sprachnotiz wird verschriftlicht und ausgewertet …" : "KI wertet aus …";
    case "match":
      return "Abgleich mit Leads und Firmen …";
    default:
      return "Wird erkannt …";
  }
}

export interface PickedFile {
  name: string;
  type: string;
  size?: number;
  uri: string;
}

export interface PickOutcome {
  added: CaptureAttachment[];
  /** The toast naming the refused files, if any. */
  tooLarge?: string;
}

/** Which picked files become attachments: none above the size limit, and no more than fit. */
export function pickDocuments(files: readonly PickedFile[], present: number, maxBytes: number, maxAttachments: number, now: number): PickOutcome {
  const large = files.filter((f) => f.size !== undefined && f.size > maxBytes);
  const fitting = files.filter((f) => !(f.size !== undefined && f.size > maxBytes));
  const room = Math.max(0, maxAttachments - present);
  const added = fitting.slice(0, room).map(
    (f, i): CaptureAttachment => ({
      id: `doc-${now}-${i}`,
      kind: "document",
      uri: f.uri,
      name: f.name,
      mimeType: f.type || "application/octet-stream",
      ...(f.size !== undefined ? { sizeBytes: f.size } : {}),
    }),
  );
  const outcome: PickOutcome = { added };
  if (large.length > 0) outcome.tooLarge = `${large.map((f) => f.name).join(", ")}: größer als 25 MB.`;
  return outcome;
}
