import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, jsonResponse, type RecordedRequest } from "../../../data/testing/fakeFetch";
import type { EmailThread } from "../types";
import { ConversationsScreen } from "./ConversationsScreen";

const state = vi.hoisted(() => ({ workspace: "w1" as string | null, canManage: false, pushRoute: vi.fn(), goBackOr: vi.fn() }));
vi.mock("../../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../../data")>()),
  useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }),
  useActiveWorkspace: () => ({ activeWorkspace: state.workspace ? { id: state.workspace, name: "Vertrieb Nord" } : null }),
  usePermission: (key: string) => (key === "settings.manage" ? state.canManage : false),
}));
vi.mock("../../../ui/app/routing", () => ({ goBackOr: state.goBackOr, pushRoute: state.pushRoute }));

const today = new Date();
const row = (id: string, subject: string | null, isRead: boolean, at: Date | null): EmailThread => ({
  id,
  workspace_id: "w1",
  email_account_id: "a1",
  subject,
  last_message_at: at ? at.toISOString() : null,
  is_archived: false,
  is_read: isRead,
  participant_addresses: [],
  ai_summary: null,
  ai_classification: null,
});
const ID = (n: number) => `6f1c7d2e-3a4b-4c5d-8e9f-0a1b2c3d4e5${n}`;

let accounts: unknown = [{ id: "a1", email_address: "vertrieb@belura-demo.de" }];
let threads: unknown = [];
let requests: RecordedRequest[] = [];
let restore = () => {};

beforeEach(() => {
  Object.assign(state, { workspace: "w1", canManage: false });
  state.pushRoute.mockReset();
  accounts = [{ id: "a1", email_address: "vertrieb@belura-demo.de" }];
  threads = [
    row(ID(1), "Anfrage Bandenwerbung", false, new Date(today.getFullYear(), today.getMonth(), today.getDate(), 9, 5)),
    row(ID(2), "   ", true, new Date(2026, 11, 14, 9, 5)),
    row(ID(3), "Rechnung", false, null),
  ];
  const fake = installFakeFetch((url) => {
    const [table, body] = url.pathname.endsWith("email_accounts") ? ["accounts", accounts] : ["threads", threads];
    return body instanceof Response ? body : table === "accounts" || Array.isArray(body) ? jsonResponse(body) : jsonResponse(body, 500);
  });
  requests = fake.requests;
  restore = fake.restore;
});
afterEach(() => {
  cleanup();
  restore();
});

function renderScreen() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ConversationsScreen />
    </QueryClientProvider>,
  );
}

describe("ConversationsScreen", { timeout: 30_000 }, () => {
  it("lists the conversations with the unread count, subjects, times and links", async () => {
    renderScreen();
    const list = await screen.findByRole("list", { name: "Unterhaltungen" });
    expect(screen.getByText("2 ungelesen")).toBeInTheDocument();
    const links = within(list).getAllByRole("link");
    expect(links.map((l) => [l.getAttribute("aria-label"), l.textContent])).toEqual([
      // Named by what the row shows, and its dot.
      ["Anfrage Bandenwerbung, 09:05, ungelesen", "Anfrage Bandenwerbung 09:05"],
      ["(kein Betreff), 14.12.", "(kein Betreff) 14.12."],
      ["Rechnung, ungelesen", "Rechnung "],
    ]);
    expect(links.map((l) => l.hasAttribute("data-unread"))).toEqual([true, false, true]);
    expect(screen.getByText("Letzte 50 Unterhaltungen")).toBeInTheDocument();
    fireEvent.click(links[0]!);
    expect(state.pushRoute).toHaveBeenCalledWith(`/(app)/(tabs)/mehr/kommunikation-thread/${ID(1)}`);
    fireEvent.click(screen.getByRole("button", { name: "Zurück" }));
    expect(state.goBackOr).toHaveBeenCalledWith("/(app)/(tabs)/mehr");
  });

  it("searches the subjects once typing has paused, and says when nothing matches", async () => {
    renderScreen();
    await screen.findByRole("list", { name: "Unterhaltungen" });
    threads = [];
    const field = screen.getByRole("textbox", { name: "Betreff durchsuchen" });
    fireEvent.change(field, { target: { value: "10" } });
    fireEvent.change(field, { target: { value: "10%" } });
    await screen.findByText("Für diese Suche gibt es keine Treffer.");
    const searches = requests.filter((r) => r.url.includes("email_threads")).map((r) => new URL(r.url).searchParams.get("subject"));
    expect(searches).toEqual([null, "ilike.%10\\%%"]);
    expect(screen.getByText("Alles gelesen")).toBeInTheDocument();
  });

  it("says when the mailbox has no conversation yet", async () => {
    threads = [];
    renderScreen();
    expect(await screen.findByText("Noch keine Unterhaltungen.")).toBeInTheDocument();
    expect(screen.getByText("Keine Nachrichten")).toBeInTheDocument();
  });

  it.each([
    { canManage: true, action: 1 },
    { canManage: false, action: 0 },
  ])("without a mailbox asks for one, with the way to the integrations: $canManage", async ({ canManage, action }) => {
    state.canManage = canManage;
    accounts = [];
    renderScreen();
    await screen.findByText("E-Mail ist noch nicht verbunden");
    expect(screen.queryByRole("textbox", { name: "Betreff durchsuchen" })).toBeNull();
    expect(screen.queryAllByRole("button", { name: "Zu den Integrationen" })).toHaveLength(action);
    if (action) {
      fireEvent.click(screen.getByRole("button", { name: "Zu den Integrationen" }));
      expect(state.pushRoute).toHaveBeenCalledWith("/(app)/(tabs)/mehr/integrationen");
    }
  });

  it("asks for one workspace under all workspaces, without reading", async () => {
    state.workspace = null;
    renderScreen();
    expect(screen.getByText("Bitte Workspace wählen")).toBeInTheDocument();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(requests).toHaveLength(0);
  });

  it("shows a failed read with a retry of both reads", async () => {
    threads = { message: "boom" };
    renderScreen();
    await screen.findByText("Kommunikation konnte nicht geladen werden.");
    const before = requests.length;
    threads = [];
    fireEvent.click(screen.getByRole("button", { name: "Erneut versuchen" }));
    await screen.findByText("Noch keine Unterhaltungen.");
    expect(requests.slice(before).map((r) => new URL(r.url).pathname).sort()).toEqual(["/rest/v1/email_accounts", "/rest/v1/email_threads"]);
  });
});
