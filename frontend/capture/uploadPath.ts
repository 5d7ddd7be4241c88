// Where an attachment of a capture is stored: "<workspace>/<user>/<ms base 36>-<8 random>.<ext>".
import { audioExtension } from "./audioExtension";
import type { CaptureAttachment } from "./types";

export const CAPTURE_BUCKET = "capture-uploads";
/** The limit of one attachment, checked when files are picked. */
export const MAX_ATTACHMENT_BYTES = 26_214_400;

/** The name's own extension (1 to 5 ASCII letters or digits), else one from the type. */
export function captureFileExtension(attachment: Pick<CaptureAttachment, "name" | "mimeType" | "kind">): string {
  const own = /\.([A-Za-z0-9]{1,5})$/.exec(attachment.name);
  if (own?.[1]) return own[1].toLowerCase();
  if (attachment.kind === "audio") return audioExtension(attachment.mimeType);
  if (attachment.mimeType.includes("webm")) return "webm";
  if (attachment.mimeType.includes("pdf")) return "pdf";
  return "bin";
}

function randomBase36(length: number): string {
  const bytes = crypto.getRandomValues(new Uint8Array(length));
  return Array.from(bytes, (b) => (b % 36).toString(36)).join("");
}

export function captureStoragePath(
  workspaceId: string,
  userId: string,
  attachment: Pick<CaptureAttachment, "name" | "mimeType" | "kind">,
  now: number = Date.now(),
): string {
  return `${workspaceId}/${userId}/${now.toString(36)}-${randomBase36(8)}.${captureFileExtension(attachment)}`;
}
