import { describe, expect, it } from "vitest";
import { capturePlaceholder, pickDocuments, progressText } from "./inputTexts";

const file = (name: string, size?: number) => ({ name, type: name.endsWith(".pdf") ? "application/pdf" : "", size, uri: `blob:${name}` });
const MB = 1_048_576;

describe("picking documents", () => {
  it("adds only as many as fit beside the attachments present", () => {
    const { added, tooLarge } = pickDocuments([file("a.pdf", 10), file("b.pdf", 10), file("c.pdf", 10)], 4, 25 * MB, 5, 7);
    expect(added).toEqual([{ id: "doc-7-0", kind: "document", uri: "blob:a.pdf", name: "a.pdf", mimeType: "application/pdf", sizeBytes: 10 }]);
    expect(tooLarge).toBeUndefined();
  });

  it("names every oversized file in one text and attaches the rest, unknown sizes fitting", () => {
    const { added, tooLarge } = pickDocuments([file("gross.pdf", 30 * MB), file("klein"), file("riesig.pdf", 26 * MB)], 0, 25 * MB, 5, 1);
    expect(tooLarge).toBe("gross.pdf, riesig.pdf: größer als 25 MB.");
    expect(added.map((a) => [a.name, a.mimeType])).toEqual([["klein", "application/octet-stream"]]);
  });
});

describe("form texts", () => {
  it("names the context in the placeholder, else shows the example", () => {
    expect(capturePlaceholder({ kind: "event", title: "Besuch Albers" }, 0)).toBe("Wie lief „Besuch Albers“? Einfach erzählen, aufnehmen oder Dokument anhängen …");
    expect(capturePlaceholder(null, 6)).toBe("z. B. Rechnung an Wolters bis Freitag schicken");
  });

  it.each([
    [null, false, "Wird erkannt …"],
    ["upload", false, "Dateien werden sicher hochgeladen …"],
    ["analyze", true, "Sprachnotiz wird verschriftlicht und ausgewertet …"],
    ["analyze", false, "KI wertet aus …"],
    ["match", false, "Abgleich mit Leads und Firmen …"],
  ] as const)("progress %s with voice note %s", (step, audio, text) => {
    expect(progressText(step, audio ? [{ id: "a", kind: "audio", uri: "", name: "", mimeType: "audio/webm" }] : [])).toBe(text);
  });
});
