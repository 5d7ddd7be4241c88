import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { notificationKeys } from "./keys";
import * as api from "./notificationApi";
import {
  useMarkAllNotificationsRead,
  useMarkNotificationRead,
  useNotifications,
  useNotificationPreferences,
  useSetPushEnabled,
} from "./notificationQueries";
import type { NotificationPages } from "./readMarks";
import type { AppNotification } from "./types";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function row(id: string, read_at: string | null = null): AppNotification {
  return { id, user_id: "u1", title: id, body: null, entity_type: null, entity_id: null, read_at, created_at: "2026-12-01T10:00:00Z" };
}

function setup() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: Infinity } } });
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  return { client, wrapper };
}

function seed(client: QueryClient, rows: AppNotification[][], count: number | undefined) {
  client.setQueryData<NotificationPages>(notificationKeys.list("u1"), { pages: rows, pageParams: rows.map((_, i) => i) });
  if (count !== undefined) client.setQueryData(notificationKeys.unreadCount("u1"), count);
}

const listOf = (client: QueryClient) => client.getQueryData<NotificationPages>(notificationKeys.list("u1"))!.pages;
const countOf = (client: QueryClient) => client.getQueryData<number>(notificationKeys.unreadCount("u1"));

function deferred() {
  let resolve!: () => void;
  let reject!: (e: Error) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe("useMarkNotificationRead", () => {
  it("marks the row and lowers the count at once, and keeps it after success", async () => {
    const call = deferred();
    vi.spyOn(api, "markNotificationRead").mockReturnValue(call.promise);
    const { client, wrapper } = setup();
    seed(client, [[row("a"), row("b")], [row("c")]], 3);
    const invalidate = vi.spyOn(client, "invalidateQueries");
    const { result } = renderHook(() => useMarkNotificationRead("u1"), { wrapper });
    act(() => result.current.mutate("c"));
    await waitFor(() => expect(countOf(client)).toBe(2));
    expect(listOf(client)[1]![0]!.read_at).not.toBeNull();
    expect(listOf(client)[0]!.map((r) => r.read_at)).toEqual([null, null]);
    await act(async () => call.resolve());
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
    expect(invalidate.mock.calls.map((c) => c[0]?.queryKey)).toEqual([["notifications", "u1"]]);
  });

  it("puts row and count back when the call fails, then refetches", async () => {
    vi.spyOn(api, "markNotificationRead").mockRejectedValue(new Error("Keine Internetverbindung."));
    const { client, wrapper } = setup();
    seed(client, [[row("a"), row("b")]], 3);
    const invalidate = vi.spyOn(client, "invalidateQueries");
    const { result } = renderHook(() => useMarkNotificationRead("u1"), { wrapper });
    await act(async () => {
      await result.current.mutateAsync("a").catch(() => undefined);
    });
    expect(listOf(client)[0]!.map((r) => r.read_at)).toEqual([null, null]);
    expect(countOf(client)).toBe(3);
    expect(invalidate.mock.calls.map((c) => c[0]?.queryKey)).toEqual([["notifications", "u1"]]);
  });

  it.each([
    { name: "a read row", rows: [row("a", "2026-12-01T11:00:00Z")], id: "a", count: 3, expected: 3 },
    { name: "a row not loaded", rows: [row("a")], id: "zz", count: 3, expected: 3 },
    { name: "a count of 0", rows: [row("a")], id: "a", count: 0, expected: 0 },
  ])("leaves the count as it is for $name", async ({ rows, id, count, expected }) => {
    const call = deferred();
    vi.spyOn(api, "markNotificationRead").mockReturnValue(call.promise);
    const { client, wrapper } = setup();
    seed(client, [rows], count);
    const { result } = renderHook(() => useMarkNotificationRead("u1"), { wrapper });
    act(() => result.current.mutate(id));
    await waitFor(() => expect(api.markNotificationRead).toHaveBeenCalledWith(id));
    expect(countOf(client)).toBe(expected);
    if (rows[0]!.read_at) expect(listOf(client)[0]![0]!.read_at).toBe(rows[0]!.read_at);
  });

  it("cancels a running list fetch so its late reply cannot undo the mark", async () => {
    const late = deferred();
    const fetchNotifications = vi.spyOn(api, "fetchNotifications").mockImplementation(() => late.promise.then(() => [row("a")]));
    vi.spyOn(api, "markNotificationRead").mockResolvedValue();
    const { client, wrapper } = setup();
    seed(client, [[row("a")]], 1);
    const list = renderHook(() => useNotifications("u1"), { wrapper });
    act(() => void list.result.current.refetch());
    await waitFor(() => expect(fetchNotifications).toHaveBeenCalled());
    const marker = renderHook(() => useMarkNotificationRead("u1"), { wrapper });
    fetchNotifications.mockResolvedValue([row("a", "2026-12-01T12:00:00Z")]);
    await act(() => marker.result.current.mutateAsync("a"));
    late.resolve();
    await waitFor(() => expect(listOf(client)[0]![0]!.read_at).toBe("2026-12-01T12:00:00Z"));
  });
});

describe("useMarkAllNotificationsRead", () => {
  it("changes nothing before the reply and refetches list and count after it", async () => {
    const call = deferred();
    vi.spyOn(api, "markAllNotificationsRead").mockReturnValue(call.promise);
    const { client, wrapper } = setup();
    seed(client, [[row("a")]], 1);
    const invalidate = vi.spyOn(client, "invalidateQueries");
    const { result } = renderHook(() => useMarkAllNotificationsRead("u1"), { wrapper });
    act(() => result.current.mutate());
    await waitFor(() => expect(result.current.isPending).toBe(true));
    expect([listOf(client)[0]![0]!.read_at, countOf(client)]).toEqual([null, 1]);
    await act(async () => call.resolve());
    await waitFor(() => expect(invalidate).toHaveBeenCalledWith({ queryKey: ["notifications", "u1"] }));
  });
});

describe("useNotifications", () => {
  it("fetches one more page after exactly 25 rows, and an empty page ends the paging", async () => {
    const full = Array.from({ length: 25 }, (_, i) => row(`n${i}`));
    const fetchNotifications = vi.spyOn(api, "fetchNotifications").mockResolvedValueOnce(full).mockResolvedValueOnce([]);
    const { wrapper } = setup();
    const { result } = renderHook(() => useNotifications("u1"), { wrapper });
    await waitFor(() => expect(result.current.hasNextPage).toBe(true));
    await act(() => result.current.fetchNextPage());
    expect(fetchNotifications.mock.calls.map((c) => c[0])).toEqual([
      { userId: "u1", page: 0 },
      { userId: "u1", page: 1 },
    ]);
    await waitFor(() => expect(result.current.hasNextPage).toBe(false));
  });

  it("reads nothing without a user", () => {
    const fetchNotifications = vi.spyOn(api, "fetchNotifications").mockResolvedValue([]);
    const { wrapper } = setup();
    renderHook(() => useNotifications(null), { wrapper });
    expect(fetchNotifications).not.toHaveBeenCalled();
  });
});

describe("useSetPushEnabled", () => {
  it("counts as saving until the preferences have been read again", async () => {
    const reread = deferred();
    const fetchPreferences = vi
      .spyOn(api, "fetchNotificationPreferences")
      .mockResolvedValueOnce(null)
      .mockImplementationOnce(() => reread.promise.then(() => ({ id: "p1", user_id: "u1", workspace_id: "w1", push_enabled: true })));
    const update = vi.spyOn(api, "updateNotificationPreferences").mockResolvedValue();
    const { wrapper } = setup();
    const { result } = renderHook(() => ({ prefs: useNotificationPreferences("u1", "w1"), save: useSetPushEnabled("u1", "w1") }), { wrapper });
    await waitFor(() => expect(result.current.prefs.isSuccess).toBe(true));
    act(() => result.current.save.mutate({ pushEnabled: true, existingId: null }));
    await waitFor(() => expect(fetchPreferences).toHaveBeenCalledTimes(2));
    expect(result.current.save.isPending).toBe(true);
    expect(update).toHaveBeenCalledWith({ userId: "u1", workspaceId: "w1", pushEnabled: true, existingId: null });
    await act(async () => reread.resolve());
    await waitFor(() => expect(result.current.save.isPending).toBe(false));
    expect(result.current.prefs.data?.push_enabled).toBe(true);
  });
});
