import { describe, expect, it } from "vitest";

import { mapCaptureResponse } from "./mapCaptureResponse";
import type { UploadedCaptureFile } from "./types";

const NOW = new Date(2026, 2, 2, 10, 0, 0, 0);
const file = (storagePath: string, fileName: string): UploadedCaptureFile => ({ storagePath, fileName, mimeType: "application/pdf", sizeBytes: 3 });
const strip = <T extends { id: string }>(list: T[]) => list.map(({ id: _id, ...rest }) => rest);

describe("mapCaptureResponse", () => {
  it("keeps known types with a title, trims texts and resolves date phrases here", () => {
    const out = mapCaptureResponse(
      {
        entries: [
          { type: "event", title: " Besuch ", dateHint: "morgen 14 Uhr", durationMinutes: 45, location: " Kiel ", contactEmail: "" },
          { type: "task", title: "Anrufen", rawText: "bitte anrufen", durationMinutes: 0, dateHint: "irgendwann" },
          { type: "meeting", title: "unbekannter Typ" },
          { type: "note", title: "   " },
          "kein Objekt",
          { type: "idea", title: "Idee", durationMinutes: "30" },
          { type: "lead", title: "Lead", durationMinutes: -5, reasonUnclear: "nie" },
        ],
        summary: " 2 Einträge ",
        transcript: "",
      },
      NOW,
      [],
    );
    expect(strip(out.entries)).toEqual([
      { type: "event", title: "Besuch", rawText: "Besuch", location: "Kiel", durationMinutes: 45, dateHint: "morgen 14 Uhr",
        resolvedStartAt: new Date(2026, 2, 3, 14, 0).toISOString(), isDateAmbiguous: false },
      { type: "task", title: "Anrufen", rawText: "bitte anrufen", dateHint: "irgendwann" },
      { type: "idea", title: "Idee", rawText: "Idee" },
      { type: "lead", title: "Lead", rawText: "Lead" },
    ]);
    expect(out).toMatchObject({ summary: "2 Einträge", source: "ai" });
    expect(out).not.toHaveProperty("transcript");
    expect(out.entries[0]?.id).toMatch(/^ai-[0-9a-z]+-\d+$/);
  });

  it("binds documents by path, drops unbound ones and adds an entry for every unbound upload", () => {
    const a = file("w/u/a.pdf", "Angebot.pdf");
    const b = file("w/u/b.pdf", "Brief.pdf");
    const out = mapCaptureResponse(
      { entries: [{ type: "document", title: "Fremd", attachmentPath: "w/u/zzz.pdf" }, { type: "document", title: "B", attachmentPath: "w/u/b.pdf", description: "Brief an Hansa" }] },
      NOW,
      [a, b],
    );
    expect(strip(out.entries)).toEqual([
      { type: "document", title: "B", rawText: "B", description: "Brief an Hansa", attachment: b, documentSummary: "Brief an Hansa" },
      { type: "document", title: "Angebot.pdf", rawText: "Angebot.pdf", attachment: a },
    ]);
    const single = mapCaptureResponse({ entries: [{ type: "document", title: "X", documentSummary: "Kurz" }, { type: "document", title: "Y" }] }, NOW, [a]);
    expect(single.entries.map((e) => [e.title, e.attachment?.storagePath, e.documentSummary])).toEqual([
      ["X", "w/u/a.pdf", "Kurz"],
      ["Y", "w/u/a.pdf", undefined],
    ]);
    expect(mapCaptureResponse(null, NOW, []).entries).toEqual([]);
    expect(mapCaptureResponse({ entries: "x" }, NOW, [a]).entries.map((e) => e.title)).toEqual(["Angebot.pdf"]);
  });
});
