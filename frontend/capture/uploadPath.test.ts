import { describe, expect, it, vi } from "vitest";

import { createAvailabilityCache } from "./availability";
import { captureFileExtension, captureStoragePath } from "./uploadPath";

describe("captureFileExtension", () => {
  it.each<[string, string, "audio" | "document" | undefined, string]>([
    ["Angebot.PDF", "application/pdf", "document", "pdf"],
    ["notiz.docx", "application/octet-stream", "document", "docx"],
    ["archiv.tar.gz", "application/gzip", "document", "gz"],
    ["lang.abcdef", "application/pdf", "document", "pdf"],
    ["Sprachnotiz", "audio/webm;codecs=opus", "audio", "webm"],
    ["Sprachnotiz", "audio/mp4", "audio", "m4a"],
    ["Sprachnotiz", "video/mp4", "audio", "m4a"],
    ["Sprachnotiz", "audio/ogg", "audio", "ogg"],
    ["Aufnahme", "video/webm", "document", "webm"],
    ["Scan", "application/x-pdf", undefined, "pdf"],
    ["Bild.", "image/heic", "document", "bin"],
    ["ä.pdf ", "application/octet-stream", "document", "bin"],
  ])("%j %j %j", (name, mimeType, kind, ext) => {
    expect(captureFileExtension({ name, mimeType, kind })).toBe(ext);
  });
});

describe("captureStoragePath", () => {
  it("puts the file in the user's folder of the workspace with a time stamp and random part", () => {
    const path = captureStoragePath("w1", "u1", { name: "a.pdf", mimeType: "application/pdf" }, 1_700_000_000_000);
    expect(path).toMatch(/^w1\/u1\/loyw3v28-[0-9a-z]{8}\.pdf$/);
    expect(captureStoragePath("w1", "u1", { name: "a.pdf", mimeType: "" }, 1)).not.toBe(captureStoragePath("w1", "u1", { name: "a.pdf", mimeType: "" }, 1));
  });
});

describe("availability cache", () => {
  it("keeps any answer for five minutes, then asks again; a failed ping counts as unavailable", async () => {
    let now = 0;
    const cache = createAvailabilityCache(() => now);
    const ping = vi.fn<() => Promise<boolean>>().mockRejectedValueOnce(new Error("net")).mockResolvedValue(true);
    expect(await cache.check(ping)).toBe(false);
    now = 299_999;
    expect(await cache.check(ping)).toBe(false);
    now = 300_000;
    expect(await cache.check(ping)).toBe(true);
    expect(ping).toHaveBeenCalledTimes(2);
  });
});
