// @vitest-environment jsdom
import { MutationObserver, onlineManager, QueryObserver } from "@tanstack/react-query";
import { persistQueryClientRestore, persistQueryClientSave } from "@tanstack/react-query-persist-client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { connectivity } from "./connectivity";
import {
  createQueryClient,
  createQueryPersister,
  QUERY_CACHE_KEY,
  QUERY_PERSIST_MAX_AGE,
} from "./queryClient";

afterEach(() => {
  vi.useRealTimers();
  connectivity.report(true);
  localStorage.clear();
});

describe("persisted copy", () => {
  it.each([
    { age: QUERY_PERSIST_MAX_AGE, restored: true },
    { age: QUERY_PERSIST_MAX_AGE + 1, restored: false },
  ])("a copy $age ms old is restored: $restored", async ({ age, restored }) => {
    vi.useFakeTimers({ toFake: ["Date", "setTimeout", "clearTimeout"] });
    const written = Date.UTC(2026, 0, 1);
    vi.setSystemTime(written);
    const source = createQueryClient();
    source.setQueryData(["crm", "w1"], { rows: 1 });
    await persistQueryClientSave({ queryClient: source, persister: createQueryPersister(localStorage), buster: "" });
    await vi.advanceTimersByTimeAsync(1_000);
    expect(localStorage.getItem(QUERY_CACHE_KEY)).not.toBeNull();

    vi.setSystemTime(written + age);
    const target = createQueryClient();
    await persistQueryClientRestore({
      queryClient: target,
      persister: createQueryPersister(localStorage),
      maxAge: QUERY_PERSIST_MAX_AGE,
      buster: "",
    });
    expect(target.getQueryData(["crm", "w1"])).toEqual(restored ? { rows: 1 } : undefined);
    expect(localStorage.getItem(QUERY_CACHE_KEY) !== null).toBe(restored);
  });

  it.each([
    { name: "without a time of writing", copy: { buster: "", clientState: { queries: [], mutations: [] } } },
    { name: "with another version tag", copy: { timestamp: Date.now(), buster: "v2", clientState: { queries: [], mutations: [] } } },
  ])("removes a copy $name", async ({ copy }) => {
    localStorage.setItem(QUERY_CACHE_KEY, JSON.stringify(copy));
    await persistQueryClientRestore({
      queryClient: createQueryClient(),
      persister: createQueryPersister(localStorage),
      maxAge: QUERY_PERSIST_MAX_AGE,
      buster: "",
    });
    expect(localStorage.getItem(QUERY_CACHE_KEY)).toBeNull();
  });

  it("brings a copy back to be shown at once and read again, however fresh it was when written", async () => {
    const source = createQueryClient();
    source.setQueryData(["crm", "leads", "w1"], ["before the write"]);
    await persistQueryClientSave({ queryClient: source, persister: createQueryPersister(localStorage), buster: "" });
    await new Promise((resolve) => setTimeout(resolve, 1_100));

    const target = createQueryClient();
    await persistQueryClientRestore({ queryClient: target, persister: createQueryPersister(localStorage), maxAge: QUERY_PERSIST_MAX_AGE, buster: "" });
    const queryFn = vi.fn(async () => ["after the write"]);
    const observer = new QueryObserver(target, { queryKey: ["crm", "leads", "w1"], queryFn });
    const seen: unknown[] = [];
    const unsubscribe = observer.subscribe((result) => seen.push(result.data));
    await vi.waitFor(() => expect(target.getQueryData(["crm", "leads", "w1"])).toEqual(["after the write"]));
    unsubscribe();
    expect(queryFn).toHaveBeenCalledTimes(1);
    expect(seen[0]).toEqual(["before the write"]);
  });

  it("writes at most once per second, the copy handed over last", async () => {
    vi.useFakeTimers();
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    const persister = createQueryPersister(localStorage);
    const client = createQueryClient();
    for (let i = 0; i < 5; i++) {
      client.setQueryData(["n"], i);
      await persistQueryClientSave({ queryClient: client, persister, buster: "" });
    }
    expect(setItem).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(setItem).toHaveBeenCalledTimes(1);
    const copy = JSON.parse(localStorage.getItem(QUERY_CACHE_KEY)!);
    expect(copy.clientState.queries[0].state.data).toBe(4);
    setItem.mockRestore();
  });

  it("keeps no mutation in the copy, neither when writing nor when reading an older copy", async () => {
    vi.useFakeTimers();
    const persister = createQueryPersister(localStorage);
    const client = createQueryClient();
    client.setQueryData(["tasks", "w1"], [1]);
    client.getMutationCache().build(client, { mutationKey: ["tasks", "create"] }, { ...emptyMutationState(), isPaused: true, status: "pending" });
    await persistQueryClientSave({ queryClient: client, persister, buster: "" });
    await vi.advanceTimersByTimeAsync(1_000);
    const written = JSON.parse(localStorage.getItem(QUERY_CACHE_KEY)!);
    expect(written.clientState.mutations).toEqual([]);
    expect(written.clientState.queries).toHaveLength(1);

    written.clientState.mutations = [{ mutationKey: ["tasks", "create"], state: { ...emptyMutationState(), isPaused: true, status: "pending" } }];
    localStorage.setItem(QUERY_CACHE_KEY, JSON.stringify(written));
    const restored = await persister.restoreClient();
    expect(restored?.clientState.mutations).toEqual([]);
    expect(restored?.clientState.queries).toHaveLength(1);
  });
});

function emptyMutationState() {
  return {
    context: undefined,
    data: undefined,
    error: null,
    failureCount: 0,
    failureReason: null,
    isPaused: false,
    status: "idle" as const,
    variables: undefined,
    submittedAt: 0,
  };
}

describe("network state", () => {
  it("holds queries back while the page reports offline and runs them when it is online again", async () => {
    const client = createQueryClient();
    client.mount();
    const queryFn = vi.fn(async () => "rows");
    connectivity.report(false);
    expect(onlineManager.isOnline()).toBe(false);
    const pending = client.fetchQuery({ queryKey: ["crm", "x"], queryFn });
    await Promise.resolve();
    expect(queryFn).not.toHaveBeenCalled();
    connectivity.report(true);
    await expect(pending).resolves.toBe("rows");
    expect(queryFn).toHaveBeenCalledTimes(1);
    client.unmount();
  });

  it("runs a write at once while the page reports offline, so its offline answer reaches the caller", async () => {
    const client = createQueryClient();
    client.mount();
    connectivity.report(false);
    const mutationFn = vi.fn(async () => {
      throw new Error("offline answer");
    });
    const observer = new MutationObserver(client, { mutationFn });
    await expect(observer.mutate()).rejects.toThrow("offline answer");
    expect(mutationFn).toHaveBeenCalledTimes(1);
    expect(observer.getCurrentResult().isPaused).toBe(false);
    connectivity.report(true);
    await Promise.resolve();
    expect(mutationFn).toHaveBeenCalledTimes(1);
    client.unmount();
  });

  it("retries a failing query once when a screen reads it", async () => {
    const client = createQueryClient();
    client.setDefaultOptions({ queries: { ...client.getDefaultOptions().queries, retryDelay: 0 } });
    const queryFn = vi.fn(async () => {
      throw new Error("nope");
    });
    const observer = new QueryObserver(client, { queryKey: ["x"], queryFn });
    const settled = new Promise<void>((resolve) =>
      observer.subscribe((result) => {
        if (result.isError) resolve();
      }),
    );
    await settled;
    expect(queryFn).toHaveBeenCalledTimes(2);
    expect(client.getDefaultOptions().queries).toMatchObject({ staleTime: 30_000, gcTime: 86_400_000 });
  });
});
