// Which uploads of a capture may be removed. A file that a saved document points at must stay; a
// file that an entry still waiting in the preview carries stays until that entry is saved or the
// capture is left. Everything else an analysis uploaded (voice notes, documents whose entry was
// removed or ended up as something else) goes once the save is done.
import type { CaptureSaveResult } from "../save/saveEntries";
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

/** The uploads of one capture: each method answers the paths that are to be removed now. */
export class CaptureUploads {
  private uploaded: string[] = [];
  private readonly kept = new Set<string>();

  /** An analysis uploaded these files for the entries it proposed. */
  analysed(paths: readonly string[]): void {
    this.uploaded = [...paths];
  }

  /**
   * After a save: the saved entries' files are kept for good; the failed entries, which stay in the
   * preview, keep theirs for now; every other upload is to be removed.
   */
  afterSave(results: readonly CaptureSaveResult[]): string[] {
    const saved = results.filter((r) => r.status === "saved").map((r) => r.entry);
    for (const path of savedPaths(saved)) this.kept.add(path);
    const remaining = results.filter((r) => r.status === "failed").map((r) => r.entry);
    return this.drop(unusedUploads(this.uploaded, this.kept, remaining));
  }

  /** Leaving the preview or the capture: every upload no saved entry uses is to be removed. */
  release(): string[] {
    const paths = unusedUploads(this.uploaded, this.kept, []);
    this.uploaded = [];
    return paths;
  }

  private drop(paths: string[]): string[] {
    this.uploaded = this.uploaded.filter((p) => !paths.includes(p));
    return paths;
  }
}

/**
 * The files one running analysis has uploaded so far. Once the capture is left while it runs, they
 * are removed at once, a file whose upload ends later is removed as it arrives, and the analysis's
 * result is ignored.
 */
export class RunningAnalysis {
  private paths: string[] = [];
  private left = false;

  constructor(private readonly remove: (paths: readonly string[]) => void) {}

  get live(): boolean {
    return !this.left;
  }

  uploaded(path: string): void {
    if (this.left) this.remove([path]);
    else this.paths.push(path);
  }

  abandon(): void {
    if (this.left) return;
    this.left = true;
    this.remove(this.paths);
    this.paths = [];
  }
}
