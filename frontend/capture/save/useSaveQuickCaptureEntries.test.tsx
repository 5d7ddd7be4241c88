import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { useQuery } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { QuickCaptureEntry } from "../types";
import * as saving from "./saveEntries";
import { taskKeys } from "../../planning/tasks";
import { captureSaveKeys, useSaveQuickCaptureEntries } from "./saveQueries";

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }),
}));

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const ENTRY: QuickCaptureEntry = { id: "e1", type: "task", rawText: "Angebot schicken", title: "Angebot schicken" };

function setup(undo: () => Promise<void>) {
  vi.spyOn(saving, "saveQuickCaptureEntries").mockResolvedValue([{ entry: ENTRY, status: "saved", undo }]);
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const invalidated = vi.spyOn(client, "invalidateQueries");
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  const { result } = renderHook(() => useSaveQuickCaptureEntries("w1"), { wrapper });
  const keysOf = () => invalidated.mock.calls.map(([filters]) => filters?.queryKey);
  return { result, invalidated, keysOf };
}

describe("useSaveQuickCaptureEntries", () => {
  it("refreshes after a successful undo exactly the keys the save refreshed", async () => {
    const undo = vi.fn().mockResolvedValue(undefined);
    const { result, invalidated, keysOf } = setup(undo);
    let results: saving.CaptureSaveResult[] = [];
    await act(async () => {
      results = await result.current.mutateAsync([ENTRY]);
    });
    const afterSave = keysOf();
    expect(afterSave).toEqual([...captureSaveKeys("w1")]);
    invalidated.mockClear();
    await act(() => results[0]!.undo!());
    expect(undo).toHaveBeenCalledTimes(1);
    expect(keysOf()).toEqual(afterSave);
  });

  it("answers when the entries are stored, while the lists it refreshes still read themselves again", async () => {
    vi.spyOn(saving, "saveQuickCaptureEntries").mockResolvedValue([{ entry: ENTRY, status: "saved" }]);
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
    // An open task list whose read after the save never answers.
    let reads = 0;
    const list = () => (reads++ === 0 ? Promise.resolve([]) : new Promise<never[]>(() => {}));
    const { result } = renderHook(() => ({ list: useQuery({ queryKey: [...taskKeys.workspace("w1"), "open"], queryFn: list }), save: useSaveQuickCaptureEntries("w1") }), {
      wrapper,
    });
    await waitFor(() => expect(result.current.list.isSuccess).toBe(true));
    let answered = false;
    act(() => void result.current.save.mutateAsync([ENTRY]).then(() => (answered = true)));
    await waitFor(() => expect(answered).toBe(true));
    expect(result.current.list.isFetching).toBe(true);
  });

  it("refreshes nothing when the undo fails, and hands the failure on", async () => {
    const { result, invalidated } = setup(() => Promise.reject(new Error("offline")));
    let results: saving.CaptureSaveResult[] = [];
    await act(async () => {
      results = await result.current.mutateAsync([ENTRY]);
    });
    invalidated.mockClear();
    await expect(results[0]!.undo!()).rejects.toThrow("offline");
    expect(invalidated).not.toHaveBeenCalled();
  });
});
