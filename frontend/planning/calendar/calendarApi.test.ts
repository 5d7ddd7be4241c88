// The week read as it reaches the backend.
import { afterEach, describe, expect, it } from "vitest";
import { installFakeFetch, jsonResponse, type RecordedRequest } from "../../data/testing/fakeFetch";
import { fetchEvents } from "./calendarApi";

let restore = () => {};
afterEach(() => restore());

function read(): RecordedRequest[] {
  const fake = installFakeFetch(() => jsonResponse([]));
  restore = fake.restore;
  return fake.requests;
}

describe("fetchEvents", () => {
  it("reads what overlaps the range, and a point in time at its very start", async () => {
    const requests = read();
    await fetchEvents({ workspaceId: "w1", rangeStart: "2025-10-12T22:00:00.000Z", rangeEnd: "2025-10-19T22:00:00.000Z" });
    const params = new URL(requests[0]!.url).searchParams;
    expect([params.get("workspace_id"), params.get("start_at"), params.get("or")]).toEqual([
      "eq.w1",
      "lt.2025-10-19T22:00:00.000Z",
      "(end_at.gt.2025-10-12T22:00:00.000Z,start_at.eq.2025-10-12T22:00:00.000Z)",
    ]);
    expect(params.has("end_at")).toBe(false);
  });
});
