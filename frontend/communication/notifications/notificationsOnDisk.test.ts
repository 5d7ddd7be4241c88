// @vitest-environment jsdom
import { persistQueryClientSave } from "@tanstack/react-query-persist-client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createQueryClient, createQueryPersister, QUERY_CACHE_KEY } from "../../data/queryClient";
import { notificationKeys } from "./keys";
import { notificationsForDisk } from "./notificationQueries";
import type { AppNotification } from "./types";

afterEach(() => {
  vi.useRealTimers();
  localStorage.clear();
});

const row = (id: string, title: string, body: string | null): AppNotification => ({
  id,
  user_id: "u1",
  title,
  body,
  entity_type: "email_thread",
  entity_id: "t1",
  read_at: null,
  created_at: "2026-12-17T09:00:00Z",
});

describe("notifications in the stored copy of the cache", () => {
  it("keep their titles, never the bodies that may quote mail", async () => {
    vi.useFakeTimers();
    const client = createQueryClient();
    const key = notificationKeys.list("u1");
    client.getQueryCache().build(client, { queryKey: key, meta: { forDisk: notificationsForDisk } });
    const pages = { pages: [[row("n1", "E-Mail konnte nicht gesendet werden", "Vertrag Hafenfest – vertraulich"), row("n2", "Aufgabe aus E-Mail angelegt", null)]], pageParams: [0] };
    client.setQueryData(key, pages);
    await persistQueryClientSave({ queryClient: client, persister: createQueryPersister(localStorage), buster: "" });
    await vi.advanceTimersByTimeAsync(1_000);

    const stored = localStorage.getItem(QUERY_CACHE_KEY) ?? "";
    expect(stored).not.toContain("Hafenfest");
    const copy = JSON.parse(stored) as { clientState: { queries: { queryKey: unknown; state: { data: typeof pages } }[] } };
    const list = copy.clientState.queries.find((q) => JSON.stringify(q.queryKey) === JSON.stringify(key));
    expect(list?.state.data.pages[0]?.map((n) => [n.title, n.body])).toEqual([
      ["E-Mail konnte nicht gesendet werden", null],
      ["Aufgabe aus E-Mail angelegt", null],
    ]);
    // The cache in memory keeps the bodies.
    expect(client.getQueryData<typeof pages>(key)?.pages[0]?.[0]?.body).toBe("Vertrag Hafenfest – vertraulich");
  });
});
