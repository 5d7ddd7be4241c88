import { afterEach, describe, expect, it } from "vitest";
import { connectivity, OFFLINE_ERROR_MESSAGE } from "../data/connectivity";
import { fakeFetchInTest, jsonResponse } from "../data/testing/fakeFetch";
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

afterEach(() => connectivity.report(true));

describe("reads", () => {
  it("orders reviews by score with unscored last, and runs waiting for a start first, ten at most", async () => {
    const sent = fakeFetchInTest();
    await fetchPendingReviews("w1");
    await fetchRecentRuns("w1");
    expect(new URL(sent[0]!.url).pathname).toMatch(/kesto_pending_reviews$/);
    expect(new URL(sent[0]!.url).searchParams.get("order")).toBe("score.desc.nullslast");
    expect(new URL(sent[0]!.url).searchParams.get("workspace_id")).toBe("eq.w1");
    expect(new URL(sent[1]!.url).searchParams.get("order")).toBe("started_at.desc.nullsfirst");
    expect(new URL(sent[1]!.url).searchParams.get("limit")).toBe("10");
  });

  it("settings are null without a row; a mission that no longer exists is an error", async () => {
    fakeFetchInTest(() => jsonResponse(null));
    await expect(fetchKestoSettings("w1")).resolves.toBeNull();
    fakeFetchInTest(() => jsonResponse({ code: "PGRST116", message: "JSON object requested, multiple (or no) rows returned" }, 406));
    await expect(fetchMission("gone")).rejects.toMatchObject({ code: "PGRST116" });
  });
});

describe("functions", () => {
  it("create sends the trimmed name with the whole configuration and answers the new id", async () => {
    const sent = fakeFetchInTest(() => jsonResponse("m-new"));
    const id = await createMission("w1", { ...defaultMissionForm("u1"), name: "  Nord " });
    expect(id).toBe("m-new");
    expect(new URL(sent[0]!.url).pathname).toMatch(/rpc\/create_search_mission$/);
    expect(sent[0]!.body).toMatchObject({ p_workspace_id: "w1", p_name: "Nord", p_config: { name: "Nord", timezone: "Europe/Berlin" } });
  });

  it("update, start, pause and reject send their arguments and leave out a missing reason", async () => {
    const sent = fakeFetchInTest(() => jsonResponse(null));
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
    fakeFetchInTest(() => jsonResponse({ code: "P0001", message: "permission_denied" }, 400));
    await expect(startMission("m1")).rejects.toThrow(DEFAULT_ERROR_FALLBACK);
    fakeFetchInTest(() => jsonResponse({ code: "P0001", message: "mission_has_no_schedule" }, 400));
    await expect(resumeMission("m1")).rejects.toThrow("Diese Mission hat keinen Zeitplan – sie sucht nur, wenn du auf „Jetzt suchen“ tippst.");
    connectivity.report(false);
    await expect(startMission("m1")).rejects.toThrow(OFFLINE_ERROR_MESSAGE);
  });
});
