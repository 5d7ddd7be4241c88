import { afterEach, describe, expect, it } from "vitest";
import { connectivity } from "../../data/connectivity";
import { OFFLINE_ERROR_MESSAGE } from "../../data/connectivity";
import { BRIEFING_LOAD_FAILED, BRIEFING_NO_ACCESS, briefingErrorOf, DailyBriefingDisabledError, fetchDailyBriefing, normalizeDailyBriefing } from "./briefingApi";

const empty = { greeting_name: null, counts: null, priorities: [] };
const priority = { kind: "TASK_OVERDUE", title: "Anrufen", reason: "Seit gestern", entity_type: "task", entity_id: "t1" };

describe("normalizeDailyBriefing", () => {
  it.each([
    ["null", null, empty],
    ["a number", 3, empty],
    ["a list", [priority], empty],
    ["an empty object", {}, empty],
    ["a whole reply", { greeting_name: "Anna Albrecht", counts: { events: 2, open_tasks: 0 }, priorities: [priority] },
      { greeting_name: "Anna Albrecht", counts: { events: 2, open_tasks: 0 }, priorities: [priority] }],
    ["a name that is no text", { greeting_name: 42 }, empty],
    ["counts that are a list", { counts: [1, 2] }, empty],
    ["counts that are null", { counts: null }, empty],
    ["counts as texts and junk", { counts: { events: "3", open_tasks: "x", followups_due: null, kesto_hot_leads: 1.5 } },
      { ...empty, counts: { events: 3, kesto_hot_leads: 1.5 } }],
    ["priorities that are an object", { priorities: { 0: priority } }, empty],
    ["priorities with gaps and missing fields", { priorities: [null, "x", { title: "Nur Titel", entity_id: 7 }, { kind: 5, reason: "r" }] },
      { ...empty, priorities: [
        { title: "Nur Titel", reason: "", entity_type: null, entity_id: null },
        { title: "", reason: "r", entity_type: null, entity_id: null },
      ] }],
  ])("%s", (_name, reply, expected) => {
    expect(normalizeDailyBriefing(reply)).toEqual(expected);
  });

  it("keeps the order of the count keys and of the priorities", () => {
    const briefing = normalizeDailyBriefing(JSON.parse(
      '{"counts":{"threads_awaiting_reply":1,"events":2,"open_tasks":3},"priorities":[{"title":"b"},{"title":"a"}]}'));
    expect(Object.keys(briefing.counts ?? {})).toEqual(["threads_awaiting_reply", "events", "open_tasks"]);
    expect(briefing.priorities.map((p) => p.title)).toEqual(["b", "a"]);
  });
});

describe("briefing errors", () => {
  it.each([
    ["FEATURE_DISABLED", DailyBriefingDisabledError, "FEATURE_DISABLED"],
    ["briefing FEATURE_DISABLED here", DailyBriefingDisabledError, "briefing FEATURE_DISABLED here"],
    ["PERMISSION_DENIED", Error, BRIEFING_NO_ACCESS],
    ["FEATURE_DISABLED and PERMISSION_DENIED", DailyBriefingDisabledError, "FEATURE_DISABLED and PERMISSION_DENIED"],
    ["permission_denied", Error, BRIEFING_LOAD_FAILED],
    [OFFLINE_ERROR_MESSAGE, Error, BRIEFING_LOAD_FAILED],
    ["", Error, BRIEFING_LOAD_FAILED],
  ])("%j becomes %s %j", (message, kind, text) => {
    const error = briefingErrorOf(message);
    expect(error).toBeInstanceOf(kind);
    expect(error instanceof DailyBriefingDisabledError).toBe(kind === DailyBriefingDisabledError);
    expect(error.message).toBe(text);
  });
});

describe("fetchDailyBriefing", () => {
  const original = globalThis.fetch;
  afterEach(() => {
    globalThis.fetch = original;
    connectivity.report(true);
  });

  function answer(status: number, body: unknown) {
    const sent: { url: string; body: unknown }[] = [];
    globalThis.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
      sent.push({ url: String(input instanceof Request ? input.url : input), body: JSON.parse(String(init?.body)) });
      return new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
    }) as typeof fetch;
    return sent;
  }

  it("calls get_daily_briefing with the workspace and normalises the reply", async () => {
    const sent = answer(200, { greeting_name: "Anna", counts: { events: 1 }, priorities: "none" });
    await expect(fetchDailyBriefing("w1")).resolves.toEqual({ greeting_name: "Anna", counts: { events: 1 }, priorities: [] });
    expect(sent).toEqual([{ url: "http://backend.test/rest/v1/rpc/get_daily_briefing", body: { p_workspace_id: "w1" } }]);
  });

  it.each([
    [403, { code: "PT403", message: "FEATURE_DISABLED" }, DailyBriefingDisabledError, "FEATURE_DISABLED"],
    [403, { code: "PT403", message: "PERMISSION_DENIED" }, Error, BRIEFING_NO_ACCESS],
    [500, { code: "XX000", message: "boom" }, Error, BRIEFING_LOAD_FAILED],
  ])("an answer %i %j fails as %s", async (status, body, kind, text) => {
    answer(status, body);
    const error = await fetchDailyBriefing("w1").catch((e: unknown) => e);
    expect(error).toBeInstanceOf(kind);
    expect((error as Error).message).toBe(text);
  });

  it("offline, the call fails at once with the general text", async () => {
    const sent = answer(200, {});
    connectivity.report(false);
    await expect(fetchDailyBriefing("w1")).rejects.toThrow(BRIEFING_LOAD_FAILED);
    expect(sent).toEqual([]);
  });
});
