import { useIsRestoring } from "@tanstack/react-query";
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { QueryCacheProvider } from "./QueryCacheProvider";
import { NOT_PERSISTED, QUERY_CACHE_KEY, queryClient } from "./queryClient";

function RestoreState() {
  return <p>{useIsRestoring() ? "restoring" : "restored"}</p>;
}

function pausedMutation(key: string[]) {
  return {
    mutationKey: key,
    state: {
      context: undefined,
      data: undefined,
      error: null,
      failureCount: 0,
      failureReason: null,
      isPaused: true,
      status: "pending",
      variables: { p_title: "x" },
      submittedAt: 1,
    },
  };
}

afterEach(() => {
  cleanup();
  queryClient.clear();
  localStorage.clear();
});

describe("QueryCacheProvider", () => {
  it("restores the persisted queries and none of the writes an older page left waiting", async () => {
    queryClient.setMutationDefaults(["tasks", "create"], { mutationFn: () => new Promise(() => {}) });
    localStorage.setItem(
      QUERY_CACHE_KEY,
      JSON.stringify({
        timestamp: Date.now(),
        buster: "",
        clientState: {
          queries: [
            {
              queryKey: ["crm", "w1"],
              queryHash: JSON.stringify(["crm", "w1"]),
              state: { data: [1], dataUpdatedAt: Date.now(), status: "success", fetchStatus: "idle" },
            },
          ],
          mutations: [pausedMutation(["tasks", "create"]), pausedMutation(["unknown"])],
        },
      }),
    );
    render(
      <QueryCacheProvider>
        <RestoreState />
      </QueryCacheProvider>,
    );
    await screen.findByText("restored");
    expect(queryClient.getQueryData(["crm", "w1"])).toEqual([1]);
    expect(queryClient.getMutationCache().getAll()).toEqual([]);
  });

  it("writes the cache to local storage without the queries that live in memory only", async () => {
    render(
      <QueryCacheProvider>
        <RestoreState />
      </QueryCacheProvider>,
    );
    await screen.findByText("restored");
    // The provider starts saving in an effect after the restored render; flush it, or under load
    // both fetches finish before anything listens and nothing is ever written.
    await act(async () => {});
    await queryClient.fetchQuery({ queryKey: ["team", "o1", "members"], queryFn: () => ["Anna"], meta: NOT_PERSISTED });
    await queryClient.fetchQuery({ queryKey: ["crm", "w1"], queryFn: () => ["Lead"] });
    await vi.waitFor(() => expect(localStorage.getItem(QUERY_CACHE_KEY)).toContain("Lead"), { timeout: 5000 });
    const stored = localStorage.getItem(QUERY_CACHE_KEY) ?? "";
    expect(stored).not.toContain("team");
    expect(stored).not.toContain("Anna");
  });
});
