import { describe, expect, it } from "vitest";
import { threadRoute } from "./threadRoute";

describe("threadRoute", () => {
  const id = "6F1C7D2E-3a4b-4c5d-8e9f-0a1b2c3d4e5f";
  it.each([
    [id, `/(app)/(tabs)/mehr/kommunikation-thread/${id}`],
    ["", null],
    ["th1", null],
    [`${id}/../../einstellungen`, null],
    [`${id}?x=1`, null],
    [` ${id}`, null],
    ["6f1c7d2e3a4b4c5d8e9f0a1b2c3d4e5f", null],
    [null, null],
    [undefined, null],
  ])("%j → %j", (threadId, route) => {
    expect(threadRoute(threadId)).toBe(route);
  });
});
