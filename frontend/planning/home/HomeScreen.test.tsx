import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter } from "react-router";
import { HomeScreen } from "./HomeScreen";

const state = vi.hoisted(() => ({ selection: "w1" as string | null, crmRead: true }));

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }),
  usePermission: (key: string) => key !== "crm.read" || state.crmRead,
  useActiveWorkspace: () => ({
    selectedWorkspaceId: state.selection,
    activeWorkspace: state.selection && state.selection !== "ALL" ? { id: state.selection, name: "Vertrieb Nord" } : null,
  }),
}));
vi.mock("../../ui/app/header/PageHeader", () => ({
  PageHeader: ({ title, subtitle }: { title: string; subtitle?: string }) => (
    <div>
      <h1>{title}</h1>
      <span>{subtitle}</span>
    </div>
  ),
}));
vi.mock("../../capture", () => ({ QuickCaptureHomeCard: () => <div>Schnellerfassung</div> }));

type Route = "briefing" | "events" | "tasks" | "hottest" | "followups" | "leadCount";

/** Which read a request is, by its path and filters. */
function routeOf(url: URL, init: RequestInit | undefined): Route {
  if (url.pathname.endsWith("/rpc/get_daily_briefing")) return "briefing";
  if (url.pathname.endsWith("/calendar_events")) return "events";
  if (url.pathname.endsWith("/tasks")) return "tasks";
  const head = init?.method === "HEAD";
  if (head && url.searchParams.has("or")) return "followups";
  if (head) return "leadCount";
  return "hottest";
}

let requests: Route[] = [];
let failing = new Set<Route>();
const replies: Record<Route, { body: unknown; count?: number }> = {
  briefing: { body: { greeting_name: "Anna Albrecht", counts: { open_tasks: 2, events: 0, neu: 4 }, priorities: [] } },
  events: { body: [] },
  tasks: { body: [] },
  hottest: { body: [] },
  followups: { body: null, count: 73 },
  leadCount: { body: null, count: 12 },
};

const original = globalThis.fetch;
beforeEach(() => {
  requests = [];
  failing = new Set();
  state.selection = "w1";
  state.crmRead = true;
  globalThis.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(String(input instanceof Request ? input.url : input));
    const route = routeOf(url, init);
    requests.push(route);
    if (failing.has(route)) return new Response(JSON.stringify({ message: "boom", code: "XX000" }), { status: 500 });
    const { body, count } = replies[route];
    const headers: Record<string, string> = { "Content-Type": "application/json" };
    if (count !== undefined) headers["Content-Range"] = `*/${count}`;
    return new Response(body === null ? null : JSON.stringify(body), { status: 200, headers });
  }) as typeof fetch;
});
afterEach(() => {
  cleanup();
  globalThis.fetch = original;
});

function renderHome() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter>
        <HomeScreen />
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

describe("HomeScreen", () => {
  it.each([null, "ALL"])("under %s asks for a workspace and reads nothing", async (selection) => {
    state.selection = selection;
    renderHome();
    expect(screen.getByText("Bitte Workspace wählen")).toBeInTheDocument();
    expect(screen.getByText("Das Tagesbriefing zeigt immer genau einen Arbeitsbereich.")).toBeInTheDocument();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toMatch(/^Guten (Morgen|Tag|Abend)$/);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(requests).toEqual([]);
  });

  it("greets by first name, shows the tiles in the reply's order and the exact number of follow-ups", async () => {
    renderHome();
    expect(await screen.findByRole("heading", { level: 1, name: /, Anna$/ })).toBeInTheDocument();
    const tiles = within(await screen.findByRole("list", { name: "Tagesbriefing" })).getAllByRole("listitem");
    expect(tiles.map((t) => t.firstElementChild?.getAttribute("aria-label"))).toEqual(["Offene Aufgaben: 2", "Termine heute: 0", "neu: 4"]);
    // A known key is a button, an unknown one is not.
    expect(within(tiles[0]!).getByRole("button")).toBeInTheDocument();
    expect(within(tiles[2]!).queryByRole("button")).toBeNull();
    expect(await screen.findByText("73 Leads warten auf Nachfassung")).toBeInTheDocument();
    expect(await screen.findByText("Alles erledigt")).toBeInTheDocument();
    expect(await screen.findByText("Keine Termine heute")).toBeInTheDocument();
    expect(await screen.findByText("Keine offenen Aufgaben")).toBeInTheDocument();
    expect(await screen.findByText("Noch keine bewerteten Leads")).toBeInTheDocument();
    expect(screen.queryByText("Willkommen bei RIVO – so legst du los")).toBeNull();
  });

  it.each([
    ["briefing", "Das Tagesbriefing konnte nicht geladen werden.", "Alles erledigt"],
    ["events", "Termine konnten nicht geladen werden.", "Keine Termine heute"],
    ["tasks", "Aufgaben konnten nicht geladen werden.", "Keine offenen Aufgaben"],
    ["hottest", "Die Leads konnten nicht geladen werden.", "Noch keine bewerteten Leads"],
  ] as const)("a failed read of %s shows its error with a retry, not its empty state", async (route, error, empty) => {
    failing.add(route);
    renderHome();
    const alert = (await screen.findByText(error)).closest("[role=alert]") as HTMLElement;
    expect(within(alert).getByRole("button", { name: "Erneut versuchen" })).toBeInTheDocument();
    expect(screen.queryByText(empty)).toBeNull();
    // The retry reads again, and a working read shows the section.
    failing.delete(route);
    await userEvent.click(within(alert).getByRole("button", { name: "Erneut versuchen" }));
    expect(await screen.findByText(empty)).toBeInTheDocument();
    expect(requests.filter((r) => r === route)).toHaveLength(2);
  });

  it("a failed follow-up count hides its line; no leads at all shows the first steps", async () => {
    failing.add("followups");
    replies.leadCount.count = 0;
    try {
      renderHome();
      expect(await screen.findByText("Willkommen bei RIVO – so legst du los")).toBeInTheDocument();
      expect(screen.getAllByRole("button", { name: /^(Kundenliste importieren|Ersten Lead anlegen|Team einladen|KESTO einrichten), / })).toHaveLength(4);
      await screen.findByText("Alles erledigt");
      expect(screen.queryByText(/auf Nachfassung$/)).toBeNull();
    } finally {
      replies.leadCount.count = 12;
    }
  });

  it("a role that cannot read the CRM is not told that the workspace is empty, and reads no lead figures", async () => {
    state.crmRead = false;
    replies.leadCount.count = 0;
    replies.followups.count = 0;
    try {
      renderHome();
      await screen.findByText("Alles erledigt");
      await screen.findByText("Keine offenen Aufgaben");
      expect(screen.queryByText("Willkommen bei RIVO – so legst du los")).toBeNull();
      expect(screen.queryByText("Dein Arbeitsbereich ist noch leer. Diese Schritte bringen dich am schnellsten ans Ziel.")).toBeNull();
      expect(screen.queryByText("Heißeste Leads")).toBeNull();
      expect(requests.filter((r) => r === "leadCount" || r === "hottest" || r === "followups")).toEqual([]);
    } finally {
      replies.leadCount.count = 12;
      replies.followups.count = 73;
    }
  });

  it("a briefing switched off shows its own state, without a retry", async () => {
    const fetch = globalThis.fetch;
    globalThis.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
      if (String(input instanceof Request ? input.url : input).endsWith("/rpc/get_daily_briefing")) {
        return new Response(JSON.stringify({ message: "FEATURE_DISABLED", code: "PT403" }), { status: 403 });
      }
      return fetch(input, init);
    }) as typeof fetch;
    renderHome();
    expect(await screen.findByText("Tagesbriefing nicht aktiviert")).toBeInTheDocument();
    expect(screen.getByText("Für diesen Arbeitsbereich ist das Tagesbriefing noch nicht freigeschaltet.")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Erneut versuchen" })).toBeNull();
    expect(screen.queryByRole("list", { name: "Tagesbriefing" })).toBeNull();
  });
});
