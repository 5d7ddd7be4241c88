import { describe, expect, it } from "vitest";
import { tilesPerRow } from "./CountTiles";

describe("tilesPerRow", () => {
  it.each([
    // count, width, tiles per row
    [5, 984, 5], // 1280 wide: all in one row
    [5, 728, 3], // the 1024 window: four would fit, so three and two
    [4, 728, 4],
    [6, 728, 3],
    [5, 358, 2], // a phone: two a row
    [1, 358, 1],
    [3, 100, 1], // narrower than one tile
  ])("%i tiles in %i px: %i a row", (count, width, expected) => {
    expect(tilesPerRow(count, width, 12)).toBe(expected);
  });
});
