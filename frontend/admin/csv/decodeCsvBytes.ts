// Reading a picked file: UTF-8 first; a file that is not valid UTF-8 is read as Windows-1252, the
// encoding of spreadsheet exports on German Windows machines.

/** The whole file as bytes. */
export async function readFileBytes(file: Blob): Promise<Uint8Array> {
  return new Uint8Array(await file.arrayBuffer());
}

const REPLACEMENT = "\uFFFD";

// The bytes 0x80-0x9F of Windows-1252; its five undefined bytes keep their own number, as every other
// byte does.
const WINDOWS_1252_HIGH = [
  0x20ac, 0x81, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8d, 0x017d, 0x8f,
  0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x9d, 0x017e, 0x0178,
];

/**
 * One character per byte. The platform's "windows-1252" decoder is not used: some engines (Node
 * among them) read the bytes 0x80-0x9F as Latin-1 control characters instead of "€", "„" and the rest.
 */
export function decodeWindows1252(bytes: Uint8Array): string {
  const codes = new Uint16Array(bytes.length);
  for (let i = 0; i < bytes.length; i += 1) {
    const byte = bytes[i]!;
    codes[i] = byte >= 0x80 && byte <= 0x9f ? WINDOWS_1252_HIGH[byte - 0x80]! : byte;
  }
  // Every character lies below U+FFFF and none is a surrogate: the UTF-16 units are the text.
  return new TextDecoder("utf-16le").decode(codes);
}

/** UTF-8 without its byte-order mark, or Windows-1252 (mark and all) when UTF-8 does not fit. */
export function decodeCsvBytes(bytes: Uint8Array): string {
  const utf8 = new TextDecoder("utf-8").decode(bytes);
  return utf8.includes(REPLACEMENT) ? decodeWindows1252(bytes) : utf8;
}
