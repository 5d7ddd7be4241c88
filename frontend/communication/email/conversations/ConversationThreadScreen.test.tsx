import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, jsonResponse, type RecordedRequest } from "../../../data/testing/fakeFetch";
import { ToastProvider } from "../../../ui/kit";
import type { EmailAccount, EmailDraft, EmailMessage, EmailThread } from "../types";
import { ConversationThreadScreen } from "./ConversationThreadScreen";

const state = vi.hoisted(() => ({ workspace: "w1" as string | null, canSend: true, goBackOr: vi.fn() }));
vi.mock("../../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../../data")>()),
  useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }),
  useActiveWorkspace: () => ({ activeWorkspace: state.workspace ? { id: state.workspace, name: "Vertrieb Nord" } : null }),
  usePermission: (key: string) => (key === "email.send" ? state.canSend : false),
}));
vi.mock("../../../ui/app/routing", () => ({ goBackOr: state.goBackOr }));

const THREAD = "6f1c7d2e-3a4b-4c5d-8e9f-0a1b2c3d4e5f";
const ACCOUNT = "46000000-0000-4000-8000-000000000001";

const thread: EmailThread = {
  id: THREAD,
  workspace_id: "w1",
  email_account_id: ACCOUNT,
  subject: "Re: Angebot Hafenfest ",
  last_message_at: "2026-12-14T09:00:00Z",
  is_archived: false,
  is_read: false,
  participant_addresses: ["malte.richter@hafenfest-flensburg.de", 7, null],
  ai_summary: { summary: "", content: " Der Vorstand stimmt am Donnerstag ab. " },
  ai_classification: { label: "Angebot", confidence: 0.8 },
};
const message: EmailMessage = {
  id: "m1",
  thread_id: THREAD,
  sender_name: "Malte Richter",
  sender_email: "malte.richter@hafenfest-flensburg.de",
  sent_at: "2026-12-14T09:00:00Z",
  received_at: null,
  created_at: null,
  body_text: "Vielen Dank für das Angebot.",
  snippet: null,
};
const draft = (patch: Partial<EmailDraft>): EmailDraft => ({
  id: "d1",
  thread_id: THREAD,
  email_account_id: ACCOUNT,
  subject: "Re: Angebot Hafenfest",
  body_text: "Guten Tag Herr Richter,\n\ngern halten wir die Option frei.",
  status: "pending_approval",
  created_by_agent: true,
  sent_message_id: null,
  created_at: "2026-12-14T10:00:00Z",
  deleted_at: null,
  ...patch,
});
const account = (id: string, address: string) => ({ id, email_address: address, sync_status: "ok", last_sync_at: null, sync_enabled: true }) as EmailAccount;

let data: { thread: EmailThread; messages: EmailMessage[]; drafts: EmailDraft[]; accounts: EmailAccount[] };
let sendAnswer: () => Response | Promise<Response>;
let requests: RecordedRequest[] = [];
let restore = () => {};

beforeEach(() => {
  Object.assign(state, { workspace: "w1", canSend: true });
  data = {
    thread,
    messages: [message],
    drafts: [draft({}), draft({ id: "d2", created_by_agent: false }), draft({ id: "d3", status: "rejected" }), draft({ id: "d4", sent_message_id: "m9" })],
    accounts: [account("a-other", "info@belura-demo.de"), account(ACCOUNT, "vertrieb-nord@belura-demo.de")],
  };
  sendAnswer = () => jsonResponse("m2");
  const fake = installFakeFetch((url) => {
    if (url.pathname.startsWith("/rest/v1/rpc/")) return sendAnswer();
    const table = url.pathname.slice("/rest/v1/".length);
    if (table === "email_threads") return jsonResponse(data.thread);
    if (table === "email_messages") return jsonResponse(data.messages);
    if (table === "email_drafts") return jsonResponse(data.drafts);
    if (table === "email_accounts") return jsonResponse(data.accounts);
    return jsonResponse({ message: "unknown" }, 404);
  });
  requests = fake.requests;
  restore = fake.restore;
});
afterEach(() => {
  cleanup();
  restore();
});

function renderScreen({ id }: { id: string | undefined } = { id: THREAD }) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const invalidate = vi.spyOn(client, "invalidateQueries");
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <ConversationThreadScreen threadId={id} />
      </ToastProvider>
    </QueryClientProvider>,
  );
  return { invalidated: () => invalidate.mock.calls.map((c) => c[0]?.queryKey) };
}

const sends = () => requests.filter((r) => r.url.includes("/rpc/")).map((r) => [new URL(r.url).pathname.slice(13), r.body]);

describe("ConversationThreadScreen", { timeout: 30_000 }, () => {
  it("shows the subject, the participants, the AI's summary and label, the waiting drafts and the history", async () => {
    renderScreen();
    await screen.findByRole("heading", { name: "Re: Angebot Hafenfest", level: 1 });
    expect(screen.getByText("malte.richter@hafenfest-flensburg.de", { selector: "header span" })).toBeInTheDocument();
    const ai = screen.getByRole("region", { name: "KI-Zusammenfassung" });
    expect(ai).toHaveTextContent("Angebot");
    expect(ai).toHaveTextContent("Der Vorstand stimmt am Donnerstag ab.");
    const drafts = await screen.findByRole("region", { name: "KI-Entwürfe zur Freigabe" });
    expect(within(drafts).getAllByRole("article")).toHaveLength(1);
    const history = screen.getByRole("region", { name: "Verlauf" });
    expect(within(history).getByText("Malte Richter")).toBeInTheDocument();
    expect(within(history).getByText("Vielen Dank für das Angebot.")).toBeInTheDocument();
    // The reply goes out through the conversation's own mailbox, not the workspace's first one.
    expect(await screen.findByLabelText("Antworten als vertrieb-nord@belura-demo.de")).toBeInTheDocument();
  });

  it("tells an outgoing mail that is still on its way or was refused, and nothing for a sent one", async () => {
    const outgoing = (id: string, body: string, status: EmailMessage["delivery_status"]) => ({ ...message, id, body_text: body, sender_name: "Anna Albrecht", delivery_status: status });
    data.messages = [message, outgoing("m2", "Gern, bis Donnerstag.", "sent"), outgoing("m3", "Noch eine Frage.", "queued"), outgoing("m4", "Anbei die Liste.", "failed")];
    renderScreen();
    const history = await screen.findByRole("region", { name: "Verlauf" });
    await within(history).findByText("Anbei die Liste.");
    const stateOf = (body: string) => within(history).getByText(body).closest("article")?.textContent?.replace(body, "") ?? "";
    expect(stateOf("Gern, bis Donnerstag.")).not.toMatch(/gesendet/);
    expect(stateOf("Noch eine Frage.")).toContain("Wird gesendet …");
    expect(stateOf("Anbei die Liste.")).toContain("Nicht gesendet: Die E-Mail konnte nicht zugestellt werden.");
  });

  it.each([
    { name: "without the right to send", patch: () => (state.canSend = false) },
    { name: "when the conversation's mailbox is not among the workspace's", patch: () => (data.accounts = [account("a-other", "info@belura-demo.de")]) },
    { name: "under all workspaces", patch: () => (state.workspace = null) },
  ])("has no reply box $name", async ({ patch }) => {
    patch();
    renderScreen();
    await screen.findByRole("region", { name: "Verlauf" });
    await waitFor(() => expect(requests.some((r) => r.url.includes("email_drafts"))).toBe(true));
    await new Promise((resolve) => setTimeout(resolve, 30));
    expect(screen.queryByRole("region", { name: "Antworten" })).toBeNull();
    expect(screen.queryAllByRole("button", { name: "Prüfen & senden" })).toHaveLength(state.canSend ? 1 : 0);
  });

  it("sends a reply with the subject as stored after \"Re: \", to the participants, and empties the field", async () => {
    const { invalidated } = renderScreen();
    const field = await screen.findByLabelText("Antworten als vertrieb-nord@belura-demo.de");
    const send = screen.getByRole("button", { name: "Senden" });
    fireEvent.change(field, { target: { value: "   " } });
    expect(send).toBeDisabled();
    fireEvent.change(field, { target: { value: "  Gern, bis Freitag.  " } });
    fireEvent.click(send);
    await waitFor(() => expect(field).toHaveValue(""));
    const [[fn, body]] = sends() as [[string, Record<string, unknown>]];
    expect(fn).toBe("send_email");
    expect(body).toEqual({
      p_email_account_id: ACCOUNT,
      p_reply_to_thread_id: THREAD,
      p_subject: "Re: Re: Angebot Hafenfest ",
      p_body_text: "Gern, bis Freitag.",
      p_to: ["malte.richter@hafenfest-flensburg.de"],
      p_idempotency_key: expect.stringMatching(/^\d+-[0-9a-z]+$/),
    });
    expect(invalidated()).toEqual([["communication", "thread", THREAD], ["communication", "w1", "threads"]]);
  });

  it("shows a failed reply under the box and keeps the text", async () => {
    sendAnswer = () => jsonResponse({ message: "relay_not_configured" }, 400);
    renderScreen();
    const field = await screen.findByLabelText("Antworten als vertrieb-nord@belura-demo.de");
    fireEvent.change(field, { target: { value: "Hallo" } });
    fireEvent.click(screen.getByRole("button", { name: "Senden" }));
    const alert = await within(screen.getByRole("region", { name: "Antworten" })).findByRole("alert");
    expect(alert).toHaveTextContent("Etwas ist schiefgelaufen. Bitte versuche es erneut.");
    expect(field).toHaveValue("Hallo");
  });

  it("sends a draft once on a double click, after a confirmation that names the recipients", async () => {
    let release: (r: Response) => void = () => {};
    sendAnswer = () => new Promise<Response>((resolve) => (release = resolve));
    renderScreen();
    fireEvent.click(await screen.findByRole("button", { name: "Prüfen & senden" }));
    const dialog = screen.getByRole("dialog", { name: "KI-Entwurf senden?" });
    expect(dialog).toHaveTextContent(
      "Die E-Mail wird tatsächlich an malte.richter@hafenfest-flensburg.de verschickt. Bitte vorher den Text oben geprüft haben.",
    );
    const confirm = within(dialog).getByRole("button", { name: "Senden" });
    fireEvent.click(confirm);
    fireEvent.click(confirm);
    await waitFor(() => expect(confirm).toBeDisabled());
    fireEvent.click(confirm);
    data.drafts = [draft({ status: "sent", sent_message_id: "m2" })];
    release(jsonResponse("m2"));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(sends()).toEqual([
      [
        "send_email",
        {
          p_draft_id: "d1",
          p_email_account_id: ACCOUNT,
          p_reply_to_thread_id: THREAD,
          p_subject: "Re: Angebot Hafenfest",
          p_body_text: "Guten Tag Herr Richter,\n\ngern halten wir die Option frei.",
          p_to: ["malte.richter@hafenfest-flensburg.de"],
          p_idempotency_key: expect.stringMatching(/^\d+-[0-9a-z]+$/),
        },
      ],
    ]);
    await waitFor(() => expect(screen.queryByRole("region", { name: "KI-Entwürfe zur Freigabe" })).toBeNull());
  });

  it("uses one key per confirmation and shows a failed send above the drafts until the next one starts", async () => {
    sendAnswer = () => jsonResponse({ message: "draft_already_sent" }, 400);
    renderScreen();
    const keys: unknown[] = [];
    for (let i = 0; i < 2; i++) {
      fireEvent.click(await screen.findByRole("button", { name: "Prüfen & senden" }));
      fireEvent.click(within(screen.getByRole("dialog", { name: "KI-Entwurf senden?" })).getByRole("button", { name: "Senden" }));
      const drafts = screen.getByRole("region", { name: "KI-Entwürfe zur Freigabe" });
      await within(drafts).findByRole("alert");
      expect(within(drafts).getByRole("alert")).toHaveTextContent("Etwas ist schiefgelaufen. Bitte versuche es erneut.");
      expect(screen.queryByRole("dialog")).toBeNull();
      keys.push((sends()[i]![1] as Record<string, unknown>).p_idempotency_key);
    }
    expect(keys[0]).not.toBe(keys[1]);
  });

  it("discards a draft, and cancelling the confirmation sends nothing", async () => {
    const { invalidated } = renderScreen();
    fireEvent.click(await screen.findByRole("button", { name: "Prüfen & senden" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Abbrechen" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Verwerfen" }));
    await waitFor(() => expect(sends()).toEqual([["set_email_draft_status", { p_draft_id: "d1", p_status: "rejected" }]]));
    await waitFor(() =>
      expect(invalidated()).toEqual([["communication", "thread", THREAD, "drafts"], ["communication", "thread", THREAD], ["communication", "w1", "threads"]]),
    );
  });

  it.each([
    { name: "an id that is no UUID", id: "1; DROP" },
    { name: "no id", id: undefined },
  ])("shows the error state for $name without asking the backend", async ({ id }) => {
    renderScreen({ id });
    expect(await screen.findByText("Diese Unterhaltung konnte nicht geladen werden.")).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Unterhaltung" })).toBeInTheDocument();
    expect(requests).toHaveLength(0);
  });

  it("shows the error state when the conversation cannot be read, and retries it", async () => {
    const original = data.thread;
    data.thread = { code: "57014", message: "canceling statement due to statement timeout" } as never;
    restore();
    const fake = installFakeFetch((url) =>
      url.pathname.endsWith("email_threads") && data.thread !== original ? jsonResponse(data.thread, 500) : jsonResponse(url.pathname.endsWith("email_threads") ? original : []),
    );
    restore = fake.restore;
    renderScreen();
    await screen.findByText("Diese Unterhaltung konnte nicht geladen werden.");
    data.thread = original;
    fireEvent.click(screen.getByRole("button", { name: "Erneut versuchen" }));
    await screen.findByRole("heading", { name: "Re: Angebot Hafenfest", level: 1 });
  });

  it("says that a conversation this user cannot read is not there, without a retry", async () => {
    restore();
    const fake = installFakeFetch((url) =>
      url.pathname.endsWith("email_threads")
        ? jsonResponse({ code: "PGRST116", message: "JSON object requested, multiple (or no) rows returned" }, 406)
        : jsonResponse([]),
    );
    restore = fake.restore;
    renderScreen();
    await screen.findByText("Unterhaltung nicht gefunden");
    expect(screen.getByText("Diese Unterhaltung gibt es nicht, oder du hast keinen Zugriff darauf.")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Erneut versuchen" })).toBeNull();
  });
});
