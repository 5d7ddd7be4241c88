// The CRM hooks over the real data functions, with the backend answered by a recording fetch.
import { QueryClient, QueryClientProvider, type UseQueryResult } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { crmKeys } from "./keys";
import type { Lead } from "./types";
import { useMoveLeadStage, useSetLeadValue, useSoftDeleteLead } from "./crmMutations";
import { useDefaultPipeline, useLeadDocuments } from "./pipelineQueries";
import { useMyLeads, useWorkspaceLeads } from "./crmQueries";

const original = globalThis.fetch;
afterEach(() => {
  cleanup();
  globalThis.fetch = original;
});

type Route = (url: URL, method: string) => Response | Promise<Response>;

function backend(route: Route): { requests: URL[] } {
  const requests: URL[] = [];
  globalThis.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(typeof input === "string" ? input : input instanceof URL ? input.toString() : input.url);
    requests.push(url);
    return route(url, init?.method ?? "GET");
  }) as typeof fetch;
  return { requests };
}

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });

function setup() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const invalidate = vi.spyOn(client, "invalidateQueries");
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  return { client, wrapper, invalidated: () => invalidate.mock.calls.map((call) => call[0]?.queryKey) };
}

const offsetOf = (url: URL) => Number(url.searchParams.get("offset"));
const leadRow = (id: string | null) => ({ id, company_id: "c1", pipeline_stage_id: "s1", status: "ACTIVE", priority: "LOW", created_at: "x" });

describe("paged lists", () => {
  it("'Meine' pages on after a full page from which rows were dropped, and ends after a short one", async () => {
    const pages = [
      Array.from({ length: 25 }, (_, i) => leadRow(i % 5 === 0 ? null : `a${i}`)),
      [leadRow("b1"), leadRow(null)],
    ];
    backend((url) => json(pages[offsetOf(url) / 25] ?? []));
    const { wrapper } = setup();
    const { result } = renderHook(() => useMyLeads("w1", { status: "ACTIVE" }), { wrapper });
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
    expect(result.current.data!.pages[0]).toHaveLength(20);
    expect(result.current.hasNextPage).toBe(true);
    await act(() => result.current.fetchNextPage());
    await waitFor(() => expect(result.current.data!.pages).toHaveLength(2));
    expect(result.current.data!.pages.map((page) => page.map((row) => row.id))).toEqual([
      pages[0]!.filter((row) => row.id).map((row) => row.id),
      ["b1"],
    ]);
    expect(result.current.hasNextPage).toBe(false);
  });

  it("a page of exactly 25 rows is followed by one more read; an empty one completes the list", async () => {
    const { requests } = backend((url) => json(offsetOf(url) === 0 ? Array.from({ length: 25 }, (_, i) => leadRow(`l${i}`)) : []));
    const { client, wrapper } = setup();
    const { result } = renderHook(() => useWorkspaceLeads("w1", {}), { wrapper });
    await waitFor(() => expect(result.current.hasNextPage).toBe(true));
    await act(() => result.current.fetchNextPage());
    await waitFor(() => expect(result.current.hasNextPage).toBe(false));
    expect(requests.map(offsetOf)).toEqual([0, 25]);
    expect(client.getQueryCache().getAll().map((query) => query.queryKey)).toEqual([crmKeys.workspaceLeads("w1", {})]);
  });

  it("reads nothing without a workspace", () => {
    const { requests } = backend(() => json([]));
    const { wrapper } = setup();
    renderHook(() => useMyLeads(null), { wrapper });
    renderHook(() => useWorkspaceLeads("", {}), { wrapper });
    expect(requests).toHaveLength(0);
  });
});

describe("reads whose failure must not look like 'nothing there'", () => {
  it.each([
    { name: "the default pipeline", path: "/rest/v1/pipelines", useRead: (): UseQueryResult<unknown> => useDefaultPipeline("w1") },
    { name: "a lead's documents", path: "/rest/v1/documents", useRead: (): UseQueryResult<unknown> => useLeadDocuments("l1") },
  ])("$name: a failed read is the error state, with nothing cached as data", async ({ path, useRead }) => {
    backend((url) => (url.pathname === path ? json({ message: "unavailable", code: "PGRST000" }, 503) : json([])));
    const { wrapper } = setup();
    const { result } = renderHook(useRead, { wrapper });
    await waitFor(() => expect(result.current.isError).toBe(true));
    expect(result.current.data).toBeUndefined();
    expect(result.current.error).toMatchObject({ message: "unavailable" });
  });
});

describe("useMoveLeadStage", () => {
  const cached: Lead = {
    id: "l1",
    pipeline_stage_id: "s1",
    pipeline_stages: { name: "new", stage_key: "new", is_won: false, is_lost: false },
  } as Lead;

  function moveWith(reply: () => Promise<Response>) {
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    backend(async (url) => {
      if (url.pathname.endsWith("/rpc/move_lead_stage")) {
        await gate;
        return reply();
      }
      return json([]);
    });
    const { client, wrapper, invalidated } = setup();
    client.setQueryData(crmKeys.lead("l1"), cached);
    const { result } = renderHook(() => useMoveLeadStage("w1", "l1"), { wrapper });
    return { client, result, invalidated, release };
  }

  it("shows the new stage at once and reads the lead and lists again afterwards", async () => {
    const { client, result, invalidated, release } = moveWith(async () => json(null));
    act(() => result.current.mutate({ stageId: "s2", stageName: "qualified" }));
    await waitFor(() => expect(client.getQueryData<Lead>(crmKeys.lead("l1"))?.pipeline_stage_id).toBe("s2"));
    expect(client.getQueryData<Lead>(crmKeys.lead("l1"))!.pipeline_stages).toEqual({ name: "qualified", stage_key: "new", is_won: false, is_lost: false });
    expect(invalidated()).toEqual([]);
    release();
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
    expect(invalidated()).toEqual([crmKeys.leads("w1"), crmKeys.pipelineOverviews, crmKeys.lead("l1")]);
  });

  it("a lead without a stage shows the new stage's name at once, with its key and flags from the cached pipeline", async () => {
    const { client, result, release } = moveWith(async () => json(null));
    client.setQueryData(crmKeys.lead("l1"), { ...cached, pipeline_stage_id: null, pipeline_stages: null });
    client.setQueryData(crmKeys.defaultPipeline("w1"), {
      id: "p1",
      pipeline_stages: [{ id: "s7", pipeline_id: "p1", name: "Won", stage_key: "won", position: 7, is_won: true, is_lost: false }],
    });
    act(() => result.current.mutate({ stageId: "s7", stageName: "Won" }));
    await waitFor(() => expect(client.getQueryData<Lead>(crmKeys.lead("l1"))?.pipeline_stage_id).toBe("s7"));
    expect(client.getQueryData<Lead>(crmKeys.lead("l1"))!.pipeline_stages).toEqual({ name: "Won", stage_key: "won", is_won: true, is_lost: false });
    release();
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
  });

  it("a failed move puts the cached lead back exactly, reports the German text and still refreshes", async () => {
    const { client, result, invalidated, release } = moveWith(async () => json({ message: "stage_pipeline_mismatch" }, 400));
    act(() => result.current.mutate({ stageId: "s9", stageName: "lost" }));
    await waitFor(() => expect(client.getQueryData<Lead>(crmKeys.lead("l1"))?.pipeline_stage_id).toBe("s9"));
    release();
    await waitFor(() => expect(result.current.isError).toBe(true));
    expect(result.current.error?.message).toBe("Diese Stufe gehört nicht zur Pipeline dieses Leads.");
    expect(client.getQueryData(crmKeys.lead("l1"))).toEqual(cached);
    await waitFor(() => expect(invalidated()).toEqual([crmKeys.leads("w1"), crmKeys.pipelineOverviews, crmKeys.lead("l1")]));
  });
});

describe("refresh after writes", () => {
  it.each([
    {
      name: "a lead write refreshes the workspace's leads, the overviews and that lead",
      use: () => {
        const m = useSoftDeleteLead("w1", "l1");
        return () => m.mutateAsync();
      },
      keys: [crmKeys.leads("w1"), crmKeys.pipelineOverviews, crmKeys.lead("l1")],
    },
    {
      name: "an edit refreshes the whole CRM",
      use: () => {
        const m = useSetLeadValue("l1");
        return () => m.mutateAsync(12500);
      },
      keys: [crmKeys.all],
    },
  ])("$name", async ({ use, keys }) => {
    backend(() => json(null));
    const { wrapper, invalidated } = setup();
    const { result } = renderHook(use, { wrapper });
    await act(() => result.current());
    expect(invalidated()).toEqual(keys);
  });

  it("a failed write refreshes nothing", async () => {
    backend(() => json({ message: "permission_denied" }, 403));
    const { wrapper, invalidated } = setup();
    const { result } = renderHook(() => useSetLeadValue("l1"), { wrapper });
    await act(() => result.current.mutateAsync(1).catch(() => undefined));
    expect(result.current.error?.message).toBe("Du hast dafür keine Berechtigung.");
    expect(invalidated()).toEqual([]);
  });
});
