import { describe, expect, it } from "vitest";
import { createChunkedStorage } from "./chunkedStorage";
import { createRecordingRawStorage } from "./testing/recordingRawStorage";

const PART = 1200;

describe("createChunkedStorage", () => {
  it.each([
    { length: 0, parts: [] as number[] },
    { length: 1200, parts: [] as number[] },
    { length: 1201, parts: [1200, 1] },
    { length: 5000, parts: [1200, 1200, 1200, 1200, 200] },
  ])("stores a value of $length characters and reads it back", async ({ length, parts }) => {
    const raw = createRecordingRawStorage();
    const storage = createChunkedStorage(raw, PART);
    const value = "x".repeat(length);
    await storage.setItem("k", value);
    if (parts.length === 0) {
      expect([...raw.entries.keys()]).toEqual(["k"]);
    } else {
      expect(raw.entries.has("k")).toBe(false);
      expect(raw.entries.get("k_chunks")).toBe(String(parts.length));
      parts.forEach((size, i) => expect(raw.entries.get(`k_${i}`)).toHaveLength(size));
    }
    expect(await storage.getItem("k")).toBe(value);
  });

  it("keeps an emoji that is cut across a part boundary", async () => {
    const raw = createRecordingRawStorage();
    const storage = createChunkedStorage(raw, PART);
    const value = "a".repeat(1199) + "😀" + "b".repeat(10);
    await storage.setItem("k", value);
    expect(raw.entries.get("k_0")).toHaveLength(1200);
    expect(raw.entries.get("k_1")).toHaveLength(11);
    expect(await storage.getItem("k")).toBe(value);
  });

  it("writes parts, then the count, then removes the whole entry and surplus parts", async () => {
    const raw = createRecordingRawStorage({ k_chunks: "3", k_0: "a", k_1: "b", k_2: "c" });
    const storage = createChunkedStorage(raw, PART);
    await storage.setItem("k", "y".repeat(2400));
    expect(raw.log).toEqual(["get k_chunks", "set k_0", "set k_1", "set k_chunks", "remove k", "remove k_2"]);
    expect([...raw.entries.keys()].sort()).toEqual(["k_0", "k_1", "k_chunks"]);
  });

  it("writes a short value whole and removes the count and every old part", async () => {
    const raw = createRecordingRawStorage({ k_chunks: "3", k_0: "a", k_1: "b", k_2: "c" });
    const storage = createChunkedStorage(raw, PART);
    await storage.setItem("k", "short");
    expect(raw.log).toEqual(["get k_chunks", "set k", "remove k_chunks", "remove k_0", "remove k_1", "remove k_2"]);
    expect([...raw.entries.entries()]).toEqual([["k", "short"]]);
  });

  it("removes the parts, then the count, then the key itself", async () => {
    const raw = createRecordingRawStorage({ k_chunks: "2", k_0: "a", k_1: "b" });
    const storage = createChunkedStorage(raw, PART);
    await storage.removeItem("k");
    expect(raw.log).toEqual(["get k_chunks", "remove k_0", "remove k_1", "remove k_chunks", "remove k"]);
    expect(raw.entries.size).toBe(0);
  });

  it.each<{ name: string; initial: Record<string, string>; expected: string | null }>([
    { name: "a missing part", initial: { k_chunks: "3", k_0: "a", k_2: "c" }, expected: null },
    { name: "an unreadable count", initial: { k_chunks: "drei", k: "whole" }, expected: null },
    { name: "no count entry", initial: { k: "whole" }, expected: "whole" },
    { name: "an empty count entry", initial: { k_chunks: "", k: "whole" }, expected: "whole" },
    { name: "nothing stored", initial: {}, expected: null },
  ])("reads $name as $expected", async ({ initial, expected }) => {
    const storage = createChunkedStorage(createRecordingRawStorage(initial), PART);
    expect(await storage.getItem("k")).toBe(expected);
  });

  it("never reads a half-rewritten value: an interrupted write leaves no value", async () => {
    const raw = createRecordingRawStorage();
    const storage = createChunkedStorage(raw, PART);
    await storage.setItem("k", "o".repeat(3600));
    raw.failSetOn = (key) => key === "k_1";
    await expect(storage.setItem("k", "n".repeat(3600))).rejects.toThrow("write of k_1 failed");
    raw.failSetOn = null;
    expect(await storage.getItem("k")).toBeNull();
  });

  it("keeps the old short value when a long write fails before its count is written", async () => {
    const raw = createRecordingRawStorage({ k: "old" });
    const storage = createChunkedStorage(raw, PART);
    raw.failSetOn = (key) => key === "k_chunks";
    await expect(storage.setItem("k", "n".repeat(1300))).rejects.toThrow();
    expect(await storage.getItem("k")).toBe("old");
  });

  it.each<{ entries: Record<string, string>; value: string | null; rounds: number }>([
    { entries: {}, value: null, rounds: 1 },
    { entries: { k: "short" }, value: "short", rounds: 1 },
    { entries: { k_chunks: "3", k_0: "a", k_1: "b", k_2: "c" }, value: "abc", rounds: 2 },
    { entries: { k_chunks: "20", ...Object.fromEntries(Array.from({ length: 20 }, (_, i) => [`k_${i}`, "p"])) }, value: "p".repeat(20), rounds: 4 },
    { entries: { k_chunks: "5000", k_0: "a" }, value: null, rounds: 2 },
  ])("reads $value in $rounds rounds of reads that go out together", async ({ entries, value, rounds }) => {
    // A read's round is one more than the round of the last read answered before it was asked.
    const raw = createRecordingRawStorage(entries);
    const read = raw.getRaw.bind(raw);
    let answered = 0;
    let deepest = 0;
    raw.getRaw = async (key) => {
      const round = answered + 1;
      deepest = Math.max(deepest, round);
      const found = await read(key);
      await new Promise((resolve) => setTimeout(resolve, 0));
      answered = Math.max(answered, round);
      return found;
    };
    expect(await createChunkedStorage(raw, PART).getItem("k")).toBe(value);
    expect(deepest).toBe(rounds);
    expect(raw.log.length).toBeLessThanOrEqual(2 + 8 * (rounds - 1));
  });

  it("runs every call in order, also after a failed one", async () => {
    const raw = createRecordingRawStorage();
    const storage = createChunkedStorage(raw, PART);
    raw.failSetOn = (key) => key === "bad";
    const results = await Promise.allSettled([
      storage.setItem("a", "1"),
      storage.setItem("bad", "2"),
      storage.getItem("a"),
      storage.removeItem("a"),
      storage.getItem("a"),
    ]);
    expect(results.map((r) => r.status)).toEqual(["fulfilled", "rejected", "fulfilled", "fulfilled", "fulfilled"]);
    expect((results[2] as PromiseFulfilledResult<string | null>).value).toBe("1");
    expect((results[4] as PromiseFulfilledResult<string | null>).value).toBeNull();
    expect(raw.log).toEqual([
      "get a_chunks", "set a", "remove a_chunks",
      "get bad_chunks", "set bad",
      "get a_chunks", "get a",
      "get a_chunks", "remove a",
      "get a_chunks", "get a",
    ]);
  });
});
