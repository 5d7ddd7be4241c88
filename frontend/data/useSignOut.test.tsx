import { QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setRouteReplacer } from "./navigation";
import { queryClient } from "./queryClient";
import { useSignOut } from "./useSignOut";
import { useWorkspaceStore } from "./workspaceStore";

const signOut = vi.hoisted(() => vi.fn<() => Promise<void>>());
vi.mock("./auth", () => ({ signOut }));

function wrapper({ children }: { children: ReactNode }) {
  return <QueryClientProvider client={queryClient}>{children}</QueryClientProvider>;
}

afterEach(() => {
  cleanup();
  setRouteReplacer(null);
  queryClient.clear();
});

describe("useSignOut", () => {
  it.each([
    { name: "clears selection and cache, then goes to the sign-in", fails: false },
    { name: "changes nothing when sign-out fails", fails: true },
  ])("$name", async ({ fails }) => {
    signOut.mockImplementation(fails ? () => Promise.reject(new Error("down")) : () => Promise.resolve());
    const routes: string[] = [];
    setRouteReplacer((path) => routes.push(path));
    useWorkspaceStore.getState().setSelectedWorkspaceId("w1");
    queryClient.setQueryData(["crm", "w1"], [1]);
    const { result } = renderHook(() => useSignOut(), { wrapper });
    act(() => result.current.mutate());
    await waitFor(() => expect(result.current.isIdle).toBe(false));
    await waitFor(() => expect(result.current.isPending).toBe(false));
    expect(useWorkspaceStore.getState().selectedWorkspaceId).toBe(fails ? "w1" : null);
    expect(queryClient.getQueryData(["crm", "w1"])).toEqual(fails ? [1] : undefined);
    expect(routes).toEqual(fails ? [] : ["/(auth)/login"]);
  });
});
