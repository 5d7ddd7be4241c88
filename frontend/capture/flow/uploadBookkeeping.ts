// Which uploads of a capture may be removed. A file that a saved document points at must stay; a
// file that an entry still waiting in the preview carries stays until that entry is saved or the
// capture is left.
import type { QuickCaptureEntry } from "../types";

/** The uploaded paths that neither a saved entry nor a remaining entry uses. */
export function unusedUploads(
  uploaded: readonly string[],
  kept: ReadonlySet<string>,
  remaining: readonly QuickCaptureEntry[],
): string[] {
  const used = new Set(kept);
  for (const entry of remaining) if (entry.attachment) used.add(entry.attachment.storagePath);
  return uploaded.filter((path) => !used.has(path));
}

/** The storage paths of the saved entries' files. */
export function savedPaths(saved: readonly QuickCaptureEntry[]): string[] {
  return saved.flatMap((entry) => (entry.attachment ? [entry.attachment.storagePath] : []));
}
