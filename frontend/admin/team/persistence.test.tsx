// The team names people and invitations, which must not lie on disk: no read of the "team" family
// reaches the copy of the cache in local storage.
import { cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, expect, it, vi } from "vitest";
import { QUERY_CACHE_KEY, queryClient } from "../../data/queryClient";
import { QueryCacheProvider } from "../../data/QueryCacheProvider";
import { installFakeFetch, jsonResponse } from "../../data/testing/fakeFetch";
import { usePendingInvitations, useOrgMembers } from "./teamQueries";
import { WORKSPACES } from "./testing";

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
  queryClient.clear();
  localStorage.clear();
});

const ROWS: Record<string, unknown[]> = {
  organization_members: [{ user_id: "u2", role_key: "sales", status: "active", created_at: "2026-01-05T09:00:00Z" }],
  profiles: [{ id: "u2", full_name: "Ben Berger", email: "ben@demo.rivo" }],
  workspace_members: [{ user_id: "u2", workspace_id: "w1", role_key: "sales", status: "active", workspaces: { organization_id: "o1" } }],
  invitations: [{ id: "i1", organization_id: "o1", email: "neu@kunde.de", full_name: "Nora Neumann", status: "pending", expires_at: "2099-01-01T00:00:00Z" }],
};

it("keeps the team's members and invitations in memory only", { timeout: 30_000 }, async () => {
  restore = installFakeFetch((url) => jsonResponse(ROWS[url.pathname.slice("/rest/v1/".length)] ?? [])).restore;
  const wrapper = ({ children }: { children: ReactNode }) => <QueryCacheProvider>{children}</QueryCacheProvider>;
  const { result } = renderHook(() => ({ members: useOrgMembers("o1", WORKSPACES), invitations: usePendingInvitations("o1") }), { wrapper });
  await waitFor(() => expect(result.current.members.data?.[0]?.fullName).toBe("Ben Berger"));
  await waitFor(() => expect(result.current.invitations.data).toHaveLength(1));

  // A query of another family shows when the copy has been written after the team's reads.
  await queryClient.fetchQuery({ queryKey: ["crm", "w1"], queryFn: () => ["Lead"] });
  await vi.waitFor(() => expect(localStorage.getItem(QUERY_CACHE_KEY)).toContain("Lead"), { timeout: 5000 });
  const stored = localStorage.getItem(QUERY_CACHE_KEY) ?? "";
  for (const text of ['"team"', "Ben Berger", "ben@demo.rivo", "neu@kunde.de", "Nora Neumann"]) expect(stored).not.toContain(text);
  expect(queryClient.getQueryCache().findAll({ queryKey: ["team"] })).toHaveLength(2);
});
