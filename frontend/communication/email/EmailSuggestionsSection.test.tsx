import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, jsonResponse, type RecordedRequest } from "../../data/testing/fakeFetch";
import { ToastProvider } from "../../ui/kit";
import { EmailSuggestionsSection } from "./EmailSuggestionsSection";
import type { EmailSuggestion } from "./types";

const routes = vi.hoisted(() => ({ pushRoute: vi.fn() }));
vi.mock("../../ui/app/routing", () => ({ pushRoute: routes.pushRoute }));

const THREAD = "6f1c7d2e-3a4b-4c5d-8e9f-0a1b2c3d4e5f";
const TASK = "7a2b3c4d-5e6f-4a1b-9c2d-3e4f5a6b7c8d";

function suggestion(patch: Partial<EmailSuggestion>): EmailSuggestion {
  return {
    id: "s1",
    workspace_id: "w1",
    status: "open",
    suggestion_type: "task",
    title: "Anfrage beantworten",
    summary: null,
    description: null,
    subject: null,
    sender_name: null,
    sender_email: null,
    thread_id: null,
    created_task_id: null,
    confidence: null,
    due_at: null,
    start_at: null,
    created_at: "2026-12-14T09:00:00Z",
    ...patch,
  };
}

let rows: EmailSuggestion[] | { code: string; message: string } = [];
let rpcAnswer: () => Response = () => jsonResponse(null);
let requests: RecordedRequest[] = [];
let restore = () => {};

beforeEach(() => {
  rows = [];
  rpcAnswer = () => jsonResponse(null);
  routes.pushRoute.mockReset();
  const fake = installFakeFetch((url) => {
    if (url.pathname.startsWith("/rest/v1/rpc/")) return rpcAnswer();
    if (!Array.isArray(rows)) return jsonResponse(rows, 404);
    const status = url.searchParams.get("status")?.slice(3);
    return jsonResponse(rows.filter((r) => r.status === status));
  });
  requests = fake.requests;
  restore = fake.restore;
});
afterEach(() => {
  cleanup();
  restore();
});

function renderSection(workspaceId: string | null = "w1") {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const invalidate = vi.spyOn(client, "invalidateQueries");
  const view = render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <EmailSuggestionsSection workspaceId={workspaceId} />
      </ToastProvider>
    </QueryClientProvider>,
  );
  return { ...view, invalidated: () => invalidate.mock.calls.map((c) => c[0]?.queryKey) };
}

const rpcCalls = () => requests.filter((r) => r.url.includes("/rpc/")).map((r) => [new URL(r.url).pathname.slice(13), r.body]);

describe("EmailSuggestionsSection", { timeout: 30_000 }, () => {
  it("shows nothing while the backend has no suggestions table, nor without a workspace", async () => {
    rows = { code: "PGRST205", message: "Could not find the table 'public.email_suggestions' in the schema cache" };
    const { container } = renderSection();
    await waitFor(() => expect(requests).toHaveLength(2));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(container).toBeEmptyDOMElement();
    cleanup();
    const none = renderSection(null);
    expect(none.container).toBeEmptyDOMElement();
  });

  it("says that nothing is open, and lists the automatic tasks of the week with their count", async () => {
    rows = [suggestion({ id: "a1", status: "auto_created", confidence: 0.95, created_task_id: TASK, thread_id: THREAD })];
    renderSection();
    await screen.findByText(/^Keine offenen Vorschläge\./);
    expect(screen.getByRole("heading", { name: "Aus E-Mails" }).parentElement).not.toHaveTextContent(/\d/);
    const auto = screen.getByRole("heading", { name: "Automatisch angelegt (7 Tage)" });
    expect(auto.parentElement).toHaveTextContent("1");
    const card = screen.getByRole("article", { name: "Anfrage beantworten" });
    // An automatic suggestion shows no confidence.
    expect(within(card).queryByText("sehr sicher")).toBeNull();
    expect(within(card).getByText("Automatisch angelegt")).toBeInTheDocument();
    fireEvent.click(within(card).getByRole("button", { name: "Aufgabe ansehen" }));
    fireEvent.click(within(card).getByRole("button", { name: "E-Mail öffnen" }));
    expect(routes.pushRoute.mock.calls).toEqual([[`/(app)/(tabs)/aufgaben/${TASK}`], [`/(app)/(tabs)/mehr/kommunikation-thread/${THREAD}`]]);

    fireEvent.click(within(card).getByRole("button", { name: "Rückgängig" }));
    await screen.findByText("Automatisch angelegte Aufgabe entfernt.");
    expect(rpcCalls()).toEqual([["undo_email_auto_task", { p_suggestion_id: "a1" }]]);
  });

  it("shows an open suggestion's sender, subject, text and pills, and takes it over with the type's toast", async () => {
    rows = [
      suggestion({
        id: "o1",
        suggestion_type: "event",
        title: "Termin mit Ostsee Arena",
        sender_name: "  ",
        sender_email: "k.brandt@ostsee-arena.de",
        subject: "Besichtigung",
        summary: null,
        description: "Hätten Sie Dienstag Zeit?",
        confidence: 0.6,
      }),
    ];
    const { invalidated } = renderSection();
    const card = await screen.findByRole("article", { name: "Termin mit Ostsee Arena" });
    expect(screen.getByRole("heading", { name: "Aus E-Mails" }).parentElement).toHaveTextContent("1");
    expect(card).toHaveTextContent("k.brandt@ostsee-arena.de · „Besichtigung“");
    expect(card).toHaveTextContent("Hätten Sie Dienstag Zeit?");
    expect(within(card).getByText("Termin")).toBeInTheDocument();
    expect(within(card).getByText("wahrscheinlich")).toBeInTheDocument();
    expect(within(card).queryByRole("button", { name: "E-Mail öffnen" })).toBeNull();

    fireEvent.click(within(card).getByRole("button", { name: "Übernehmen" }));
    await screen.findByText("Termin angelegt.");
    expect(rpcCalls()).toEqual([["accept_email_suggestion", { p_suggestion_id: "o1", p_title: null, p_due_at: null, p_assignee_id: null }]]);
    expect(invalidated()).toEqual([["email-suggestions", "w1"], ["tasks"], ["briefing"], ["crm"]]);
  });

  it("takes a suggestion over once, however it is pressed while the call runs", async () => {
    rows = [suggestion({ id: "o1" })];
    renderSection();
    const card = await screen.findByRole("article", { name: "Anfrage beantworten" });
    const accept = within(card).getByRole("button", { name: "Übernehmen" });
    const dismiss = within(card).getByRole("button", { name: "Verwerfen" });
    act(() => {
      accept.click();
      accept.click();
      dismiss.click();
    });
    await screen.findByText("Aufgabe angelegt.");
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(rpcCalls()).toEqual([["accept_email_suggestion", { p_suggestion_id: "o1", p_title: null, p_due_at: null, p_assignee_id: null }]]);
    expect(document.querySelector("[data-rivo-toasts]")?.textContent).toBe("Aufgabe angelegt.");
  });

  it("shows a refused action in a toast, the offline message as it comes", async () => {
    rows = [suggestion({ id: "o1" })];
    rpcAnswer = () => jsonResponse({ message: "Keine Internetverbindung. Bearbeiten ist offline nicht möglich.", code: "OFFLINE" }, 503);
    renderSection();
    const card = await screen.findByRole("article", { name: "Anfrage beantworten" });
    fireEvent.click(within(card).getByRole("button", { name: "Verwerfen" }));
    await screen.findByText("Keine Internetverbindung. Bearbeiten ist offline nicht möglich.");
    expect(rpcCalls()).toEqual([["dismiss_email_suggestion", { p_suggestion_id: "o1" }]]);
  });
});
