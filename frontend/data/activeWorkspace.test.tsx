import { QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useActiveWorkspace, usePermission, useSyncWorkspaceSelection } from "./activeWorkspace";
import { bootstrapKey } from "./bootstrap";
import { queryClient } from "./queryClient";
import { SessionProvider, useAuthSession } from "./session";
import { bootstrapFixture, membership } from "./testing/bootstrapFixture";
import { useWorkspaceStore } from "./workspaceStore";

vi.mock("./client", () => ({
  backendClient: {
    auth: {
      getSession: async () => ({ data: { session: { access_token: "t", user: { id: "u1", email: "u@x.test" } } } }),
      onAuthStateChange: () => ({ data: { subscription: { unsubscribe: () => {} } } }),
      getUser: async () => ({ data: { user: null } }),
    },
  },
}));

const two = bootstrapFixture([membership("w1", "viewer"), membership("w2", "sales")]);

function wrapper({ children }: { children: ReactNode }) {
  return (
    <QueryClientProvider client={queryClient}>
      <SessionProvider>{children}</SessionProvider>
    </QueryClientProvider>
  );
}

beforeEach(() => {
  queryClient.setQueryData(bootstrapKey("u1"), two);
});

afterEach(() => {
  cleanup();
  queryClient.clear();
  localStorage.clear();
});

function select(value: string | null) {
  act(() => useWorkspaceStore.getState().setSelectedWorkspaceId(value));
}

describe("usePermission", () => {
  it("answers for the selected workspace, for ALL and for no selection", async () => {
    const { result } = renderHook(() => ({ write: usePermission("crm.write"), read: usePermission("crm.read") }), {
      wrapper,
    });
    select("w1");
    await waitFor(() => expect(result.current.read).toBe(true));
    expect(result.current.write).toBe(false);
    select("ALL");
    expect(result.current.write).toBe(true);
    select(null);
    expect(result.current).toEqual({ write: false, read: false });
  });
});

describe("useActiveWorkspace", () => {
  it("exposes the member workspaces and the active one", async () => {
    select("w2");
    const { result } = renderHook(() => useActiveWorkspace("u1"), { wrapper });
    await waitFor(() => expect(result.current.data).toBeDefined());
    expect(result.current.memberWorkspaces.map((w) => w.id)).toEqual(["w1", "w2"]);
    expect(result.current.activeWorkspace?.id).toBe("w2");
    expect(result.current.canShowAllOption).toBe(true);
  });

  it("keeps loaded data and shows no error after a failed background refetch", async () => {
    const { result } = renderHook(() => useActiveWorkspace("u1"), { wrapper });
    await waitFor(() => expect(result.current.data).toBeDefined());
    act(() => {
      queryClient.getQueryCache().find({ queryKey: bootstrapKey("u1") })!.setState({
        status: "error",
        error: new Error("down"),
      });
    });
    expect(result.current.data).toBe(two);
    expect(result.current.error).toBeNull();
  });
});

describe("useSyncWorkspaceSelection", () => {
  it("moves a foreign stored id to ALL for a member of several workspaces, and writes it", async () => {
    select("w3");
    renderHook(() => useSyncWorkspaceSelection(two), { wrapper });
    await waitFor(() => expect(useWorkspaceStore.getState().selectedWorkspaceId).toBe("ALL"));
    expect(JSON.parse(localStorage.getItem("rivo.workspace")!)).toEqual({
      state: { selectedWorkspaceId: "ALL" },
      version: 0,
    });
  });

  it("does nothing without bootstrap data", () => {
    select("w3");
    renderHook(() => useSyncWorkspaceSelection(undefined), { wrapper });
    expect(useWorkspaceStore.getState().selectedWorkspaceId).toBe("w3");
  });
});

describe("useAuthSession", () => {
  it("throws its text outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => useAuthSession())).toThrow(
      "useAuthSession muss innerhalb von <SessionProvider> verwendet werden.",
    );
  });
});
