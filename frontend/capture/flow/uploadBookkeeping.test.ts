import { describe, expect, it } from "vitest";
import type { CaptureSaveResult } from "../save/saveEntries";
import type { QuickCaptureEntry } from "../types";
import { CaptureUploads, RunningAnalysis } from "./uploadBookkeeping";

const VOICE = "w1/u1/Sprachnotiz 10:15.webm";
const OFFER = "w1/u1/Angebot.pdf";
const PHOTO = "w1/u1/Halle.jpg";
const PLAN = "w1/u1/Plan.pdf";

function entry(id: string, path?: string): QuickCaptureEntry {
  const base: QuickCaptureEntry = { id, type: path ? "document" : "task", rawText: id, title: id };
  return path ? { ...base, attachment: { storagePath: path, fileName: path, mimeType: "application/pdf", sizeBytes: 1 } } : base;
}
const saved = (e: QuickCaptureEntry): CaptureSaveResult => ({ entry: e, status: "saved" });
const failed = (e: QuickCaptureEntry): CaptureSaveResult => ({ entry: e, status: "failed", errorMessage: "Kein Lead verknüpft" });

describe("a capture's uploads after a save", () => {
  it.each<[string, CaptureSaveResult[], string[]]>([
    // A voice note becomes text: no entry carries its file, so it goes with the save.
    ["everything saved: the voice note goes, the saved documents stay", [saved(entry("task")), saved(entry("offer", OFFER)), saved(entry("photo", PHOTO))], [VOICE, PLAN]],
    ["a failed document keeps its file while it waits in the preview", [saved(entry("offer", OFFER)), failed(entry("photo", PHOTO))], [VOICE, PLAN]],
    ["a document entry removed before the save loses its file", [saved(entry("task")), saved(entry("offer", OFFER))], [VOICE, PHOTO, PLAN]],
    ["nothing saved: only the files of the failed entries stay", [failed(entry("offer", OFFER))], [VOICE, PHOTO, PLAN]],
  ])("%s", (_what, results, removed) => {
    const uploads = new CaptureUploads();
    uploads.analysed([VOICE, OFFER, PHOTO, PLAN]);
    expect(uploads.afterSave(results)).toEqual(removed);
  });

  it("removes each file once, keeps a saved one through leaving, and lets a failed one go when the capture is left", () => {
    const uploads = new CaptureUploads();
    uploads.analysed([VOICE, OFFER, PHOTO]);
    const offer = entry("offer", OFFER);
    const photo = entry("photo", PHOTO);
    expect(uploads.afterSave([saved(offer), failed(photo)])).toEqual([VOICE]);
    // The failed entry is saved on the second try: nothing is left to remove.
    expect(uploads.afterSave([saved(photo)])).toEqual([]);
    expect(uploads.release()).toEqual([]);

    const again = new CaptureUploads();
    again.analysed([VOICE, OFFER, PHOTO]);
    expect(again.afterSave([saved(offer), failed(photo)])).toEqual([VOICE]);
    expect(again.release()).toEqual([PHOTO]);
    expect(again.release()).toEqual([]);
  });

  it("leaving the preview before any save removes every upload", () => {
    const uploads = new CaptureUploads();
    uploads.analysed([VOICE, OFFER]);
    expect(uploads.release()).toEqual([VOICE, OFFER]);
  });
});

describe("an analysis left while it runs", () => {
  it("removes what it uploaded at once, and each later upload as it ends", () => {
    const removed: string[][] = [];
    const run = new RunningAnalysis((paths) => removed.push([...paths]));
    run.uploaded(OFFER);
    run.uploaded(PHOTO);
    expect(removed).toEqual([]);
    run.abandon();
    run.uploaded(PLAN);
    run.abandon();
    expect(removed).toEqual([[OFFER, PHOTO], [PLAN]]);
    expect(run.live).toBe(false);
  });
});
