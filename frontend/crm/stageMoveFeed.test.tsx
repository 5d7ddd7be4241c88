// A stage move with the workspace's leads feed open, over the real query client and data functions:
// what the shown list and the lead show while the move runs, its own change event and other users'
// changes arrive. The backend is a fetch fake whose lead moves when the move's request comes.
import type { RealtimeChannel } from "@supabase/supabase-js";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { backendClient } from "../data/client";
import { installFakeFetch, jsonResponse } from "../data/testing/fakeFetch";
import { useMoveLeadStage } from "./crmMutations";
import { useLead, useWorkspaceLeads } from "./crmQueries";
import { useLeadsRealtime } from "./realtime";

let restoreFetch = () => {};
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  restoreFetch();
});

/** The feed's channel: `joined` reports the join (or its loss), `send` a row change. */
function fakeChannel() {
  let listener: (payload: unknown) => void = () => {};
  let status: (state: string) => void = () => {};
  const channel = {
    on: (_type: string, _filter: unknown, callback: (payload: unknown) => void) => {
      listener = callback;
      return channel;
    },
    subscribe: (callback: (state: string) => void) => {
      status = callback;
      return channel;
    },
  };
  vi.spyOn(backendClient, "channel").mockReturnValue(channel as unknown as RealtimeChannel);
  vi.spyOn(backendClient, "removeChannel").mockResolvedValue("ok");
  return {
    joined: (state = "SUBSCRIBED") => act(() => status(state)),
    send: (row: Record<string, unknown>) => act(() => listener({ eventType: "UPDATE", new: row, old: {} })),
  };
}

const leadAt = (stage: string) => ({
  id: "l1",
  score: 50,
  priority: "MEDIUM",
  status: "ACTIVE",
  next_action: null,
  next_action_at: null,
  assigned_to: null,
  company_id: "c1",
  pipeline_stage_id: stage,
  created_at: "2026-01-01T00:00:00Z",
  companies: { name: "Halle Nord", city: null, league: null },
  pipeline_stages: { name: stage === "s1" ? "new" : "qualified", stage_key: stage },
});

/**
 * The lead list and the lead on screen, the workspace's leads feed and the move of lead l1 to s2.
 * The backend saves the move when its request comes (or refuses it) and answers when released.
 */
async function setup(refuse = false) {
  let stage = "s1";
  let listReads = 0;
  let release: (() => void) | undefined;
  restoreFetch = installFakeFetch(async (url) => {
    if (url.pathname.endsWith("/rpc/move_lead_stage")) {
      if (!refuse) stage = "s2";
      await new Promise<void>((resolve) => (release = resolve));
      return refuse ? jsonResponse({ message: "stage_pipeline_mismatch" }, 400) : jsonResponse(null);
    }
    if (url.searchParams.get("id") === "eq.l1") return jsonResponse(leadAt(stage));
    listReads += 1;
    return jsonResponse([leadAt(stage)]);
  }).restore;
  const feed = fakeChannel();
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  // Every stage the screen drew, in order: the list's row and the lead's own.
  const shown: { list?: string | null; lead?: string | null }[] = [];
  const { result } = renderHook(
    () => {
      useLeadsRealtime("w1");
      const list = useWorkspaceLeads("w1", {});
      const lead = useLead("l1");
      shown.push({ list: list.data?.pages[0]?.[0]?.pipeline_stage_id, lead: lead.data?.pipeline_stage_id });
      return { list, lead, move: useMoveLeadStage("w1", "l1") };
    },
    { wrapper },
  );
  await waitFor(() => expect(result.current.list.isSuccess && result.current.lead.isSuccess).toBe(true));
  feed.joined();
  const readsBefore = listReads;
  return {
    feed,
    result,
    /** The move and the reads it started are over. */
    settled: async () => {
      await waitFor(() => expect(result.current.move.isIdle).toBe(false));
      await waitFor(() => expect(result.current.move.isPending).toBe(false));
      await waitFor(() => expect(result.current.list.isFetching || result.current.lead.isFetching).toBe(false));
    },
    /** The move's request has come (the backend has saved it). */
    requested: () => waitFor(() => expect(release).toBeDefined()),
    release: async () => {
      await waitFor(() => expect(release).toBeDefined());
      act(() => release!());
    },
    /** The list reads since the screen first drew it. */
    rereads: () => listReads - readsBefore,
    start: () => act(() => result.current.move.mutate({ stageId: "s2", stageName: "qualified" })),
    /** The stages `part` showed, each change once. */
    stagesOf: (part: "list" | "lead") => shown.map((s) => s[part]).filter((s, i, all) => s !== undefined && s !== all[i - 1]),
  };
}

const moved = { id: "l1", workspace_id: "w1", pipeline_stage_id: "s2" };

describe("a stage move with the leads feed open", () => {
  it.each([
    { name: "after its answer", eventBeforeAnswer: false },
    { name: "before its answer", eventBeforeAnswer: true },
  ])("shows the new stage at once and never the old one again, its own event $name", async ({ eventBeforeAnswer }) => {
    const { feed, start, requested, release, settled, rereads, stagesOf } = await setup();
    start();
    await requested();
    if (eventBeforeAnswer) feed.send(moved);
    await release();
    if (!eventBeforeAnswer) feed.send(moved);
    await settled();
    expect(stagesOf("lead")).toEqual(["s1", "s2"]);
    expect(stagesOf("list")).toEqual(["s1", "s2"]);
    // The settled move and its own event each read the list again.
    expect(rereads()).toBe(2);
  });

  it.each([
    { name: "another user's later change of the same lead", row: { ...moved, potential_value: 900 } },
    { name: "another user's move of another lead", row: { id: "l2", workspace_id: "w1", pipeline_stage_id: "s2" } },
    { name: "the feed back after a gap", row: undefined },
  ])("reads the list again on $name", async ({ row }) => {
    const { feed, start, release, settled, rereads, stagesOf } = await setup();
    start();
    await release();
    feed.send(moved);
    await settled();
    const before = rereads();
    if (row) feed.send(row);
    else feed.joined();
    await waitFor(() => expect(rereads()).toBe(before + 1));
    await settled();
    expect(stagesOf("list")).toEqual(["s1", "s2"]);
  });

  it("a refused move puts the lead back, and the list never showed the new stage", async () => {
    const { start, release, settled, result, rereads, stagesOf } = await setup(true);
    start();
    await waitFor(() => expect(stagesOf("lead")).toEqual(["s1", "s2"]));
    await release();
    await settled();
    expect(result.current.move.error?.message).toBe("Diese Stufe gehört nicht zur Pipeline dieses Leads.");
    expect(stagesOf("lead")).toEqual(["s1", "s2", "s1"]);
    expect(stagesOf("list")).toEqual(["s1"]);
    expect(rereads()).toBe(1);
  });
});
