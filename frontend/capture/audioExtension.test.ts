import { describe, expect, it } from "vitest";

import { audioExtension } from "./audioExtension";

describe("audioExtension", () => {
  it.each([
    ["audio/webm", "webm"],
    ["audio/webm;codecs=opus", "webm"],
    ["video/webm;codecs=opus", "webm"],
    ["audio/mp4", "m4a"],
    ["audio/mp4; codecs=mp4a", "m4a"],
    ["video/mp4", "m4a"],
    ["AUDIO/MP4;codecs=mp4a.40.2", "m4a"],
    ["audio/x-m4a", "m4a"],
    ["audio/aac", "aac"],
    ["audio/ogg;codecs=opus", "ogg"],
    ["video/ogg", "ogg"],
    ["application/ogg", "ogg"],
    ["audio/3gpp", "3gp"],
    ["video/x-matroska;codecs=opus", "mka"],
    ["audio/mpeg", "mp3"],
    ["audio/wav", "wav"],
    ["audio/vnd.wave", "wav"],
    ["audio/flac", "flac"],
    ["audio/opus", "opus"],
    // Unknown types: their own subtype where it reads as an extension, else the usual one.
    ["audio/amr", "amr"],
    ["audio/x-aiff", "aiff"],
    ["video/quicktime", "webm"],
    ["text/webm", "webm"],
    ["audio/constructor", "webm"],
    ["audio/x-ä", "webm"],
    ["", "webm"],
  ])("%j → %s", (mimeType, extension) => {
    expect(audioExtension(mimeType)).toBe(extension);
  });
});
