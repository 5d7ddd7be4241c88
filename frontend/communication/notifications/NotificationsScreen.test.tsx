import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter, useLocation } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, jsonResponse } from "../../data/testing/fakeFetch";
import { ToastProvider } from "../../ui/kit";
import { NotificationsScreen } from "./NotificationsScreen";
import type { AppNotification } from "./types";

const state = vi.hoisted(() => ({ workspace: { id: "w1", name: "Vertrieb Nord" } as { id: string; name: string } | null }));

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }),
  useActiveWorkspace: () => ({ selectedWorkspaceId: state.workspace?.id ?? "ALL", activeWorkspace: state.workspace }),
}));
vi.mock("../../ui/app/header/PageHeader", () => ({
  PageHeader: ({ title, subtitle, actions, toolbar }: { title: string; subtitle?: string; actions?: ReactNode; toolbar?: ReactNode }) => (
    <div>
      <h1>{title}</h1>
      <p data-testid="subtitle">{subtitle}</p>
      {actions}
      {toolbar}
    </div>
  ),
}));

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
  state.workspace = { id: "w1", name: "Vertrieb Nord" };
});

const row = (id: string, title: string, fields: Partial<AppNotification> = {}): AppNotification => ({
  id,
  user_id: "u1",
  title,
  body: null,
  entity_type: null,
  entity_id: null,
  read_at: null,
  created_at: new Date(Date.now() - 3_600_000).toISOString(),
  ...fields,
});

const ROWS = [
  row("n1", "Neuer Lead für dich", { entity_type: "lead", entity_id: "l7" }),
  row("n2", "Aufgabe übergeben", { entity_type: "task", entity_id: "t1" }),
  row("n3", "Schon gelesen", { read_at: "2026-12-01T10:00:00Z" }),
];

/** The screen over a backend holding `rows`; `list` answers the list reads instead (a failure, say). */
function show(rows: AppNotification[], list?: () => Response) {
  let held = rows.map((r) => ({ ...r }));
  const fake = installFakeFetch((url, method) => {
    if (url.pathname === "/rest/v1/rpc/mark_notification_read") {
      // The fake records a request before it answers it: the last one is this one.
      const { p_notification_id: id } = fake.requests.at(-1)!.body as { p_notification_id: string };
      held = held.map((r) => (r.id === id ? { ...r, read_at: r.read_at ?? "2026-12-17T09:00:00Z" } : r));
      return jsonResponse(null);
    }
    if (url.pathname === "/rest/v1/rpc/mark_all_notifications_read") {
      held = held.map((r) => ({ ...r, read_at: r.read_at ?? "2026-12-17T09:00:00Z" }));
      return jsonResponse(null);
    }
    if (url.pathname === "/rest/v1/notifications") {
      const unread = held.filter((r) => r.read_at === null).length;
      if (method === "HEAD") return new Response(null, { status: 200, headers: { "Content-Range": `*/${unread}` } });
      return list ? list() : jsonResponse(Number(url.searchParams.get("offset") ?? 0) > 0 ? [] : held);
    }
    return jsonResponse([]);
  });
  restore = fake.restore;
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <MemoryRouter initialEntries={["/mehr/benachrichtigungen"]}>
          <NotificationsScreen />
          <Where />
        </MemoryRouter>
      </ToastProvider>
    </QueryClientProvider>,
  );
  return (name: string) => fake.requests.filter((r) => new URL(r.url).pathname === `/rest/v1/rpc/${name}`).map((r) => r.body);
}

function Where() {
  return <output data-testid="location">{useLocation().pathname}</output>;
}

const subtitle = () => screen.getByTestId("subtitle").textContent;
/** The rows' names begin with their titles. */
const titles = () =>
  within(screen.getByRole("list"))
    .getAllByRole("button")
    .map((b) => b.getAttribute("aria-label")?.split(", ")[0]);

describe("NotificationsScreen", { timeout: 30_000 }, () => {
  it("lists the notifications newest first with the unread count and the workspace's push card", async () => {
    show(ROWS);
    await waitFor(() => expect(titles()).toEqual(["Neuer Lead für dich", "Aufgabe übergeben", "Schon gelesen"]));
    expect(subtitle()).toBe("2 ungelesen");
    expect(screen.getByText("Push-Benachrichtigungen")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Alle als gelesen markieren" })).toBeEnabled();
  });

  it("says when there is nothing, and shows no push card under all workspaces", async () => {
    state.workspace = null;
    show([]);
    expect(await screen.findByText("Keine Benachrichtigungen")).toBeInTheDocument();
    expect(subtitle()).toBe("Alles gelesen");
    expect(screen.queryByText("Push-Benachrichtigungen")).toBeNull();
    expect(screen.queryByRole("button", { name: "Alle als gelesen markieren" })).toBeNull();
  });

  it("shows a failed read as an error with a retry, not as an empty list", async () => {
    let failing = true;
    show(ROWS, () => (failing ? jsonResponse({ code: "XX000", message: "boom" }, 500) : jsonResponse(ROWS)));
    const alert = await screen.findByRole("alert");
    expect(within(alert).getByText("Benachrichtigungen konnten nicht geladen werden.")).toBeInTheDocument();
    expect(screen.queryByText("Keine Benachrichtigungen")).toBeNull();
    failing = false;
    fireEvent.click(within(alert).getByRole("button", { name: "Erneut versuchen" }));
    await waitFor(() => expect(titles()).toHaveLength(3));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("marks a row read at a tap and opens its lead; a read row is not marked again", async () => {
    const sent = show(ROWS);
    await waitFor(() => expect(titles()).toHaveLength(3));
    fireEvent.click(screen.getByRole("button", { name: /^Aufgabe übergeben, / }));
    await waitFor(() => expect(subtitle()).toBe("1 ungelesen"));
    expect(screen.getByTestId("location")).toHaveTextContent("/mehr/benachrichtigungen");

    fireEvent.click(screen.getByRole("button", { name: /^Schon gelesen, / }));
    fireEvent.click(screen.getByRole("button", { name: /^Neuer Lead für dich, / }));
    expect(screen.getByTestId("location")).toHaveTextContent("/crm/lead/l7");
    await waitFor(() => expect(sent("mark_notification_read")).toEqual([{ p_notification_id: "n2" }, { p_notification_id: "n1" }]));
  });

  it("marks all read, then offers the button no more", async () => {
    const sent = show(ROWS);
    fireEvent.click(await screen.findByRole("button", { name: "Alle als gelesen markieren" }));
    await waitFor(() => expect(subtitle()).toBe("Alles gelesen"));
    expect(sent("mark_all_notifications_read")).toEqual([{}]);
    expect(screen.queryByRole("button", { name: "Alle als gelesen markieren" })).toBeNull();
    expect(titles()).toHaveLength(3);
  });
});
