import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import * as api from "./taskApi";
import {
  nextTaskPage,
  useCreateTask,
  useSetTaskPriority,
  useSoftDeleteTask,
  useTasks,
  useToggleTaskDone,
  useUpdateTask,
} from "./taskQueries";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function setup() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const spy = vi.spyOn(client, "invalidateQueries");
  const invalidated = {
    get keys() {
      return spy.mock.calls.map((call) => call[0]?.queryKey);
    },
  };
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  return { client, invalidated, wrapper };
}

describe("nextTaskPage", () => {
  it.each([
    { last: 25, loaded: 1, expected: 1 },
    { last: 25, loaded: 3, expected: 3 },
    { last: 24, loaded: 1, expected: undefined },
    { last: 0, loaded: 2, expected: undefined },
  ])("a last page of $last rows after $loaded pages gives $expected", ({ last, loaded, expected }) => {
    expect(nextTaskPage(new Array(last), new Array(loaded))).toBe(expected);
  });
});

describe("useTasks", () => {
  it("loads nothing for scope mine without a user, or without a workspace", () => {
    const fetchTasks = vi.spyOn(api, "fetchTasks").mockResolvedValue([]);
    const { wrapper } = setup();
    renderHook(() => useTasks("w1", "mine", null), { wrapper });
    renderHook(() => useTasks(null, "all", "u1"), { wrapper });
    expect(fetchTasks).not.toHaveBeenCalled();
  });

  it("keys the list by workspace, scope, user and filters and pages on while pages are full", async () => {
    const full = Array.from({ length: 25 }, (_, i) => ({ id: `t${i}` })) as never[];
    const fetchTasks = vi.spyOn(api, "fetchTasks").mockResolvedValueOnce(full).mockResolvedValueOnce([]);
    const { client, wrapper } = setup();
    const { result } = renderHook(() => useTasks("w1", "all", "u1", { state: "open" }), { wrapper });
    await waitFor(() => expect(result.current.hasNextPage).toBe(true));
    expect(client.getQueryCache().getAll().map((q) => q.queryKey)).toEqual([["tasks", "w1", "all", "u1", { state: "open" }]]);
    await act(() => result.current.fetchNextPage());
    await waitFor(() => expect(result.current.hasNextPage).toBe(false));
    expect(fetchTasks.mock.calls.map((c) => c[0].page)).toEqual([0, 1]);
  });
});

describe("task mutations invalidate their keys", () => {
  it.each([
    {
      name: "create",
      use: () => { const m = useCreateTask("w1"); return () => m.mutateAsync({ p_workspace_id: "w1", p_title: "x" }); },
      expected: [["tasks", "w1"]],
    },
    {
      name: "priority",
      use: () => { const m = useSetTaskPriority("w1", "t1"); return () => m.mutateAsync("HIGH"); },
      expected: [["tasks", "w1"], ["tasks", "detail", "t1"]],
    },
    {
      name: "delete",
      use: () => { const m = useSoftDeleteTask("w1", "t1"); return () => m.mutateAsync(); },
      expected: [["tasks", "w1"], ["tasks", "detail", "t1"]],
    },
    {
      name: "toggle",
      use: () => { const m = useToggleTaskDone("w1"); return () => m.mutateAsync({ taskId: "t2", done: true }); },
      expected: [["tasks", "w1"], ["tasks", "detail", "t2"], ["briefing", "w1"]],
    },
    {
      name: "edit",
      use: () => { const m = useUpdateTask(); return () => m.mutateAsync({ taskId: "t1", title: "x" }); },
      expected: [["tasks"], ["briefing"]],
    },
  ])("$name", async ({ use, expected }) => {
    vi.spyOn(api, "createTask").mockResolvedValue("new");
    vi.spyOn(api, "setTaskPriority").mockResolvedValue();
    vi.spyOn(api, "setTaskStatus").mockResolvedValue();
    vi.spyOn(api, "softDeleteTask").mockResolvedValue();
    vi.spyOn(api, "updateTask").mockResolvedValue(null);
    const { invalidated, wrapper } = setup();
    const { result } = renderHook(use, { wrapper });
    await act(() => result.current());
    expect(invalidated.keys).toEqual(expected);
  });

  it("the toggle sends DONE for done and OPEN otherwise", async () => {
    const setStatus = vi.spyOn(api, "setTaskStatus").mockResolvedValue();
    const { wrapper } = setup();
    const { result } = renderHook(() => useToggleTaskDone("w1"), { wrapper });
    await act(() => result.current.mutateAsync({ taskId: "t1", done: true }));
    await act(() => result.current.mutateAsync({ taskId: "t1", done: false }));
    expect(setStatus.mock.calls).toEqual([["t1", "DONE"], ["t1", "OPEN"]]);
  });

  it("a failed write invalidates nothing", async () => {
    vi.spyOn(api, "setTaskPriority").mockRejectedValue(new Error("x"));
    const { invalidated, wrapper } = setup();
    const { result } = renderHook(() => useSetTaskPriority("w1", "t1"), { wrapper });
    await act(() => result.current.mutateAsync("HIGH").catch(() => undefined));
    expect(invalidated.keys).toEqual([]);
  });
});
