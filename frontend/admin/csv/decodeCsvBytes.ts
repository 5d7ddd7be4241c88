// Reading a picked file: UTF-16 when it starts with its byte-order mark (a spreadsheet's "Unicode
// text"), else UTF-8 when the bytes are valid UTF-8, else Windows-1252, the encoding of spreadsheet
// exports on German Windows machines.

/** The whole file as bytes. */
export async function readFileBytes(file: Blob): Promise<Uint8Array> {
  return new Uint8Array(await file.arrayBuffer());
}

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

// Fatal: an invalid sequence throws instead of becoming U+FFFD, so a valid file that holds a U+FFFD
// character of its own is still UTF-8. Each decoder drops its encoding's byte-order mark.
function decodeStrictly(encoding: "utf-8" | "utf-16le" | "utf-16be", bytes: Uint8Array): string {
  return new TextDecoder(encoding, { fatal: true }).decode(bytes);
}

function utf16Encoding(bytes: Uint8Array): "utf-16le" | "utf-16be" | null {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return "utf-16le";
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return "utf-16be";
  return null;
}

function utf8OrNull(bytes: Uint8Array): string | null {
  try {
    return decodeStrictly("utf-8", bytes);
  } catch {
    return null;
  }
}

/**
 * UTF-16 by its byte-order mark (invalid UTF-16 throws), valid UTF-8 without its mark, or else
 * Windows-1252 (mark and all). Throws for text with NUL characters, which no one types into a CSV
 * file: a binary file (a workbook), or UTF-16 without its mark.
 */
export function decodeCsvBytes(bytes: Uint8Array): string {
  const utf16 = utf16Encoding(bytes);
  const text = utf16 ? decodeStrictly(utf16, bytes) : (utf8OrNull(bytes) ?? decodeWindows1252(bytes));
  if (text.includes("\0")) throw new Error("the text holds NUL characters");
  return text;
}
