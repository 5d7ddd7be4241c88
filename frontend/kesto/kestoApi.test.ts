import { afterEach, describe, expect, it } from "vitest";
import { connectivity, OFFLINE_ERROR_MESSAGE } from "../data/connectivity";
import { DEFAULT_ERROR_FALLBACK } from "../data/errorTranslator";
import {
  createMission,
  fetchKestoSettings,
  fetchMission,
  fetchPendingReviews,
  fetchRecentRuns,
  pauseMission,
  rejectCandidate,
  resumeMission,
  startMission,
  updateMission,
} from "./kestoApi";
import { defaultMissionForm } from "./missionConfig";

interface Sent {
  url: URL;
  method: string;
  body: unknown;
}

const original = globalThis.fetch;
afterEach(() => {
  globalThis.fetch = original;
  connectivity.report(true);
});

function answer(respond: (sent: Sent) => Response = () => json([])): Sent[] {
  const sent: Sent[] = [];
  globalThis.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(typeof input === "string" ? input : input instanceof URL ? input.toString() : input.url);
    const raw = init?.body;
    const request = { url, method: init?.method ?? "GET", body: typeof raw === "string" ? (JSON.parse(raw) as unknown) : undefined };
    sent.push(request);
    return respond(request);
  }) as typeof fetch;
  return sent;
}

function json(body: unknown, status = 200): Response {
  return new Response(body === null ? null : JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
}

describe("reads", () => {
  it("orders reviews by score with unscored last, and runs waiting for a start first, ten at most", async () => {
    const sent = answer();
    await fetchPendingReviews("w1");
    await fetchRecentRuns("w1");
    expect(sent[0]!.url.pathname).toMatch(/kesto_pending_reviews$/);
    expect(sent[0]!.url.searchParams.get("order")).toBe("score.desc.nullslast");
    expect(sent[0]!.url.searchParams.get("workspace_id")).toBe("eq.w1");
    expect(sent[1]!.url.searchParams.get("order")).toBe("started_at.desc.nullsfirst");
    expect(sent[1]!.url.searchParams.get("limit")).toBe("10");
  });

  it("settings are null without a row; a mission that no longer exists is an error", async () => {
    answer(() => json(null));
    await expect(fetchKestoSettings("w1")).resolves.toBeNull();
    answer(() => json({ code: "PGRST116", message: "JSON object requested, multiple (or no) rows returned" }, 406));
    await expect(fetchMission("gone")).rejects.toMatchObject({ code: "PGRST116" });
  });
});

describe("functions", () => {
  it("create sends the trimmed name with the whole configuration and answers the new id", async () => {
    const sent = answer(() => json("m-new"));
    const id = await createMission("w1", { ...defaultMissionForm("u1"), name: "  Nord " });
    expect(id).toBe("m-new");
    expect(sent[0]!.url.pathname).toMatch(/rpc\/create_search_mission$/);
    expect(sent[0]!.body).toMatchObject({ p_workspace_id: "w1", p_name: "Nord", p_config: { name: "Nord", timezone: "Europe/Berlin" } });
  });

  it("update, start, pause and reject send their arguments and leave out a missing reason", async () => {
    const sent = answer(() => json(null));
    await updateMission("m1", defaultMissionForm("u1"));
    await startMission("m1");
    await pauseMission("m1");
    await rejectCandidate("c1");
    expect(sent.map((s) => s.body)).toEqual([
      { p_mission_id: "m1", p_patch: expect.not.objectContaining({ timezone: expect.anything() }) as unknown },
      { p_mission_id: "m1", p_trigger: "MANUAL" },
      { p_mission_id: "m1" },
      { p_candidate_id: "c1" },
    ]);
  });

  it("a refusal reads as its own text or the fallback, the offline answer as itself", async () => {
    answer(() => json({ code: "P0001", message: "permission_denied" }, 400));
    await expect(startMission("m1")).rejects.toThrow(DEFAULT_ERROR_FALLBACK);
    answer(() => json({ code: "P0001", message: "mission_has_no_schedule" }, 400));
    await expect(resumeMission("m1")).rejects.toThrow("Diese Mission hat keinen Zeitplan – sie sucht nur, wenn du auf „Jetzt suchen“ tippst.");
    connectivity.report(false);
    await expect(startMission("m1")).rejects.toThrow(OFFLINE_ERROR_MESSAGE);
  });
});
