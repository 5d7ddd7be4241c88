import { afterEach, describe, expect, it } from "vitest";
import { connectivity } from "../../data/connectivity";
import {
  fetchNotifications,
  fetchUnreadNotificationCount,
  markAllNotificationsRead,
  preferenceWrite,
  updateNotificationPreferences,
} from "./notificationApi";

interface Sent {
  url: URL;
  method: string;
  prefer: string;
  body: unknown;
}

const original = globalThis.fetch;
afterEach(() => {
  globalThis.fetch = original;
  connectivity.report(true);
});

function answer(respond: (sent: Sent) => Response): Sent[] {
  const sent: Sent[] = [];
  globalThis.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(typeof input === "string" ? input : input instanceof URL ? input.toString() : input.url);
    const raw = init?.body;
    const headers = new Headers(init?.headers);
    const request = {
      url,
      method: init?.method ?? "GET",
      prefer: headers.get("Prefer") ?? "",
      body: typeof raw === "string" ? (JSON.parse(raw) as unknown) : undefined,
    };
    sent.push(request);
    return respond(request);
  }) as typeof fetch;
  return sent;
}

const json = (body: unknown, status = 200, headers: Record<string, string> = {}) =>
  new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json", ...headers } });

describe("preference writes", () => {
  it.each([
    { existingId: "p1", expected: { kind: "update", id: "p1", values: { push_enabled: true } } },
    {
      existingId: null,
      expected: {
        kind: "upsert",
        values: { user_id: "u1", workspace_id: "w1", push_enabled: true },
        onConflict: "user_id,workspace_id",
      },
    },
  ])("a known row id $existingId chooses $expected.kind", ({ existingId, expected }) => {
    expect(preferenceWrite({ userId: "u1", workspaceId: "w1", pushEnabled: true, existingId })).toEqual(expected);
  });

  it("updates a known row by its id and writes an unknown one as an upsert on the pair", async () => {
    const sent = answer(() => new Response(null, { status: 204 }));
    await updateNotificationPreferences({ userId: "u1", workspaceId: "w1", pushEnabled: false, existingId: "p1" });
    await updateNotificationPreferences({ userId: "u1", workspaceId: "w1", pushEnabled: true, existingId: null });
    expect(sent.map((s) => [s.method, s.url.pathname, s.url.searchParams.get("id"), s.url.searchParams.get("on_conflict")])).toEqual([
      ["PATCH", "/rest/v1/notification_preferences", "eq.p1", null],
      ["POST", "/rest/v1/notification_preferences", null, "user_id,workspace_id"],
    ]);
    expect(sent[1]!.prefer).toContain("resolution=merge-duplicates");
    expect(sent.map((s) => s.body)).toEqual([{ push_enabled: false }, { user_id: "u1", workspace_id: "w1", push_enabled: true }]);
  });
});

describe("notification reads", () => {
  it("reads page n as rows n×25 to n×25+24, newest first, of the user", async () => {
    const sent = answer(() => json([]));
    await fetchNotifications({ userId: "u1", page: 2 });
    const { searchParams } = sent[0]!.url;
    expect([searchParams.get("user_id"), searchParams.get("order"), searchParams.get("offset"), searchParams.get("limit")]).toEqual([
      "eq.u1",
      "created_at.desc",
      "50",
      "25",
    ]);
  });

  it("counts unread rows with a head request and reads a missing count as 0", async () => {
    const sent = answer(({ method }) =>
      method === "HEAD" && sent.length === 1 ? new Response(null, { status: 200, headers: { "Content-Range": "*/7" } }) : new Response(null, { status: 200 }),
    );
    expect(await fetchUnreadNotificationCount("u1")).toBe(7);
    expect(await fetchUnreadNotificationCount("u1")).toBe(0);
    expect([sent[0]!.method, sent[0]!.url.searchParams.get("read_at"), sent[0]!.prefer]).toEqual(["HEAD", "is.null", "count=exact"]);
  });

  it("passes the backend's error on unchanged", async () => {
    answer(() => json({ message: "notification_not_found", code: "P0001" }, 400));
    await expect(markAllNotificationsRead()).rejects.toMatchObject({ message: "notification_not_found", code: "P0001" });
  });
});
