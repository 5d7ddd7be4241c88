// The file extension of a voice note, from the media type the engine recorded it in. Engines name
// an audio-only recording differently (Chromium audio/webm, WebKit audio/mp4, Firefox audio/ogg, and
// some a video/… type for the same container), so the container decides, not the top-level type.
const BY_CONTAINER: Readonly<Record<string, string>> = {
  webm: "webm",
  mp4: "m4a",
  ogg: "ogg",
  "3gpp": "3gp",
  "3gpp2": "3g2",
  "x-matroska": "mka",
};

const BY_AUDIO_TYPE: Readonly<Record<string, string>> = {
  "audio/m4a": "m4a",
  "audio/x-m4a": "m4a",
  "audio/aac": "aac",
  "audio/x-aac": "aac",
  "audio/mpeg": "mp3",
  "audio/mp3": "mp3",
  "audio/wav": "wav",
  "audio/wave": "wav",
  "audio/x-wav": "wav",
  "audio/vnd.wave": "wav",
  "audio/flac": "flac",
  "audio/x-flac": "flac",
  "audio/opus": "opus",
  "application/ogg": "ogg",
};

/** A voice note's name without a better guess, as recordings are usually named. */
const DEFAULT_EXTENSION = "webm";

/**
 * The extension for a recording of this media type. A type it does not know gives its own subtype
 * when that reads as an extension (audio/amr → amr), so the stored file keeps a name that players
 * recognise; anything else the usual voice-note extension, never a meaningless ".bin".
 */
export function audioExtension(mimeType: string): string {
  const type = mimeType.split(";")[0]?.trim().toLowerCase() ?? "";
  const [topLevel, container] = type.split("/");
  const isMedia = topLevel === "audio" || topLevel === "video";
  if (isMedia && container && Object.hasOwn(BY_CONTAINER, container)) {
    return BY_CONTAINER[container] as string;
  }
  if (Object.hasOwn(BY_AUDIO_TYPE, type)) return BY_AUDIO_TYPE[type] as string;
  const subtype = container?.replace(/^x-/, "") ?? "";
  return isMedia && /^[a-z0-9]{1,5}$/.test(subtype) ? subtype : DEFAULT_EXTENSION;
}
