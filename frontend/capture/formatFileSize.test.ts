import { describe, expect, it } from "vitest";
import { formatFileSize } from "./formatFileSize";

describe("formatFileSize", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1 KB"],
    [1536, "2 KB"],
    [1_048_575, "1024 KB"],
    [1_048_576, "1 MB"],
    [1_572_864, "1,5 MB"],
    [26_214_400, "25 MB"],
    [1_048_576 * 1234.56, "1.234,6 MB"],
  ])("%d bytes read %s", (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });

  it.each([null, undefined, Number.NaN])("%s gives nothing", (bytes) => {
    expect(formatFileSize(bytes)).toBeUndefined();
  });
});
