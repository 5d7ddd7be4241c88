import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ToastProvider } from "../../ui/kit";
import { expectToast } from "../../ui/kit/tests/toastTesting";
import * as api from "./taskApi";
import { useTasks } from "./taskQueries";
import { useTaskToggle } from "./useTaskToggle";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("the list's done toggle", () => {
  it("tells the outcome when the write answers, while the list still reads itself again", async () => {
    const task = { id: "t1", title: "Anrufen", status: "DONE" } as const;
    // The list's first read answers; the read after the toggle never does.
    const fetchTasks = vi
      .spyOn(api, "fetchTasks")
      .mockResolvedValueOnce([task as never])
      .mockImplementation(() => new Promise(() => {}));
    const setStatus = vi.spyOn(api, "setTaskStatus").mockResolvedValue();
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const wrapper = ({ children }: { children: ReactNode }) => (
      <QueryClientProvider client={client}>
        <ToastProvider>{children}</ToastProvider>
      </QueryClientProvider>
    );
    const { result } = renderHook(() => ({ list: useTasks("w1", "all", "u1"), toggle: useTaskToggle("w1") }), { wrapper });
    await waitFor(() => expect(result.current.list.isSuccess).toBe(true));
    act(() => result.current.toggle(task));
    await expectToast("„Anrufen\" wieder geöffnet.", "success");
    expect(setStatus).toHaveBeenCalledWith("t1", "OPEN");
    expect(fetchTasks).toHaveBeenCalledTimes(2);
    expect(result.current.list.isFetching).toBe(true);
  });
});
