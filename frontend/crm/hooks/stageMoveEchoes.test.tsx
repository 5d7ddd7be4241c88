// A stage move with the workspace's leads feed open: how often a shown list is read again, over the
// real query client and data functions, with a recording fetch and a channel the test drives.
import type { RealtimeChannel } from "@supabase/supabase-js";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { backendClient } from "../../data/client";
import { useMoveLeadStage } from "./mutations";
import { useWorkspaceLeads } from "./queries";
import { useLeadsRealtime } from "./realtime";
import { ECHO_WAIT_MS } from "./stageMoveEchoes";

const original = globalThis.fetch;
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
  globalThis.fetch = original;
});

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });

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

/** A list of the workspace, its leads feed and the move of lead l1; the move answers when released. */
async function setup(moveReply: () => Response = () => json(null)) {
  let listReads = 0;
  let release: (() => void) | undefined;
  globalThis.fetch = (async (input: RequestInfo | URL) => {
    const url = new URL(typeof input === "string" ? input : input instanceof URL ? input.toString() : input.url);
    if (url.pathname.endsWith("/rpc/move_lead_stage")) {
      await new Promise<void>((resolve) => (release = resolve));
      return moveReply();
    }
    if (url.pathname.endsWith("/rest/v1/leads")) listReads += 1;
    return json([]);
  }) as typeof fetch;
  const feed = fakeChannel();
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  const { result } = renderHook(
    () => {
      useLeadsRealtime("w1");
      return { list: useWorkspaceLeads("w1", {}), move: useMoveLeadStage("w1", "l1") };
    },
    { wrapper },
  );
  await waitFor(() => expect(result.current.list.isSuccess).toBe(true));
  const settled = async () => {
    await waitFor(() => expect(result.current.move.isIdle).toBe(false));
    await waitFor(() => expect(result.current.move.isPending).toBe(false));
    await waitFor(() => expect(result.current.list.isFetching).toBe(false));
  };
  return {
    feed,
    result,
    settled,
    /** The move's request has come (the backend is saving it). */
    requested: () => waitFor(() => expect(release).toBeDefined()),
    /** Answers the move once its request has come. */
    release: async () => {
      await waitFor(() => expect(release).toBeDefined());
      act(() => release!());
    },
    /** The list reads since the first one. */
    rereads: () => listReads - 1,
    start: () => act(() => result.current.move.mutate({ stageId: "s2", stageName: "qualified" })),
  };
}

const moved = { id: "l1", workspace_id: "w1", pipeline_stage_id: "s2" };

describe("a stage move with the leads feed open", () => {
  it.each([
    { name: "the move's own event after its answer", eventBeforeAnswer: false },
    { name: "the move's own event before its answer", eventBeforeAnswer: true },
  ])("reads the shown list once: $name", async ({ eventBeforeAnswer }) => {
    const { feed, start, requested, release, settled, rereads } = await setup();
    feed.joined();
    start();
    await requested();
    if (eventBeforeAnswer) feed.send(moved);
    await release();
    if (!eventBeforeAnswer) feed.send(moved);
    await settled();
    expect(rereads()).toBe(1);
  });

  it.each([
    { name: "another user's later change of the same lead", row: { ...moved, potential_value: 900 } },
    { name: "another user's move of another lead", row: { id: "l2", workspace_id: "w1", pipeline_stage_id: "s2" } },
    { name: "a later move of the lead elsewhere", row: { ...moved, pipeline_stage_id: "s3" } },
  ])("still refreshes on $name after the own event", async ({ row }) => {
    const { feed, start, release, settled, rereads } = await setup();
    feed.joined();
    start();
    await release();
    await settled();
    feed.send(moved);
    await settled();
    expect(rereads()).toBe(1);
    feed.send(row);
    await waitFor(() => expect(rereads()).toBe(2));
  });

  it.each([
    { name: "a feed that never joined", prepare: () => {} },
    { name: "a feed that lost its join", prepare: (feed: ReturnType<typeof fakeChannel>) => (feed.joined(), feed.joined("CHANNEL_ERROR")) },
  ])("expects no own event from $name: the first event of the lead refreshes", async ({ prepare }) => {
    const { feed, start, release, settled, rereads } = await setup();
    prepare(feed);
    start();
    await release();
    await settled();
    expect(rereads()).toBe(1);
    feed.send(moved);
    await waitFor(() => expect(rereads()).toBe(2));
  });

  it("a failed move expects no own event", async () => {
    const { feed, start, release, settled, rereads } = await setup(() => json({ message: "stage_pipeline_mismatch" }, 400));
    feed.joined();
    start();
    await release();
    await settled();
    expect(rereads()).toBe(1);
    feed.send(moved);
    await waitFor(() => expect(rereads()).toBe(2));
  });

  it("a feed back after a gap refreshes and expects the own event no longer", async () => {
    const { feed, start, release, settled, rereads } = await setup();
    feed.joined();
    start();
    await release();
    await settled();
    feed.joined();
    await waitFor(() => expect(rereads()).toBe(2));
    feed.send(moved);
    await waitFor(() => expect(rereads()).toBe(3));
  });

  it("an own event that never comes hides no later event", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"], shouldAdvanceTime: true });
    const { feed, start, release, settled, rereads } = await setup();
    feed.joined();
    start();
    await release();
    await settled();
    act(() => vi.advanceTimersByTime(ECHO_WAIT_MS));
    feed.send(moved);
    await waitFor(() => expect(rereads()).toBe(2));
  });
});
