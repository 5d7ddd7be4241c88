import { afterEach, describe, expect, it } from "vitest";
import { connectivity, OFFLINE_ERROR_MESSAGE } from "../../../data/connectivity";
import { DEFAULT_ERROR_FALLBACK } from "../../../data/errorTranslator";
import { installFakeFetch, jsonResponse } from "../../../data/testing/fakeFetch";
import type { EmailDraft } from "../types";
import {
  approveAndSendDraft,
  fetchEmailAccounts,
  fetchEmailDrafts,
  fetchMessages,
  fetchThread,
  fetchThreads,
  rejectDraft,
  sendReply,
} from "./conversationApi";

let restore = () => {};
afterEach(() => {
  restore();
  connectivity.report(true);
});

function answer(respond: () => Response = () => jsonResponse([])) {
  const fake = installFakeFetch(respond);
  restore = fake.restore;
  return fake.requests;
}

const params = (url: string) => Object.fromEntries(new URL(url).searchParams);

describe("conversation reads", () => {
  it.each([
    {
      name: "the workspace's mailboxes that fetch",
      read: () => fetchEmailAccounts("w1"),
      path: "/rest/v1/email_accounts",
      expected: { select: "*", workspace_id: "eq.w1", deleted_at: "is.null", sync_enabled: "eq.true" },
    },
    {
      name: "the latest 50 conversations that are not archived",
      read: () => fetchThreads({ workspaceId: "w1" }),
      path: "/rest/v1/email_threads",
      expected: { select: "*", workspace_id: "eq.w1", is_archived: "eq.false", order: "last_message_at.desc.nullslast", limit: "50" },
    },
    {
      name: "a search, its pattern signs matched literally",
      read: () => fetchThreads({ workspaceId: "w1", search: "100%_Rabatt\\" }),
      path: "/rest/v1/email_threads",
      expected: {
        select: "*",
        workspace_id: "eq.w1",
        is_archived: "eq.false",
        subject: "ilike.%100\\%\\_Rabatt\\\\%",
        order: "last_message_at.desc.nullslast",
        limit: "50",
      },
    },
    {
      name: "a search of blanks, untrimmed",
      read: () => fetchThreads({ workspaceId: "w1", search: "  " }),
      path: "/rest/v1/email_threads",
      expected: { select: "*", workspace_id: "eq.w1", is_archived: "eq.false", subject: "ilike.%  %", order: "last_message_at.desc.nullslast", limit: "50" },
    },
    {
      name: "the messages, undated ones first",
      read: () => fetchMessages("t1"),
      path: "/rest/v1/email_messages",
      expected: { select: "*", thread_id: "eq.t1", order: "sent_at.asc.nullsfirst" },
    },
    {
      name: "the drafts that are not deleted, newest first",
      read: () => fetchEmailDrafts("t1"),
      path: "/rest/v1/email_drafts",
      expected: { select: "*", thread_id: "eq.t1", deleted_at: "is.null", order: "created_at.desc" },
    },
  ])("$name", async ({ read, path, expected }) => {
    const sent = answer();
    expect(await read()).toEqual([]);
    expect(sent).toHaveLength(1);
    expect(new URL(sent[0]!.url).pathname).toBe(path);
    expect(params(sent[0]!.url)).toEqual(expected);
  });

  it("reads one conversation as a single row", async () => {
    const sent = answer(() => jsonResponse({ id: "t1", subject: "Anfrage" }));
    expect(await fetchThread("t1")).toEqual({ id: "t1", subject: "Anfrage" });
    expect(params(sent[0]!.url)).toEqual({ select: "*", id: "eq.t1" });
    expect(sent[0]!.url).toContain("/rest/v1/email_threads");
  });

  it.each([
    { name: "mailboxes", read: () => fetchEmailAccounts("w1") },
    { name: "conversations", read: () => fetchThreads({ workspaceId: "w1" }) },
  ])("a backend without the mail tables has no $name", async ({ read }) => {
    answer(() => jsonResponse({ code: "PGRST205", message: "Could not find the table 'public.email_threads' in the schema cache" }, 404));
    expect(await read()).toEqual([]);
  });

  it.each([
    { name: "mailboxes", read: () => fetchEmailAccounts("w1") },
    { name: "conversations", read: () => fetchThreads({ workspaceId: "w1" }) },
    { name: "conversation", read: () => fetchThread("t1") },
    { name: "messages", read: () => fetchMessages("t1") },
    { name: "drafts", read: () => fetchEmailDrafts("t1") },
  ])("a failed read of the $name passes the backend's error on", async ({ read }) => {
    answer(() => jsonResponse({ code: "42501", message: "permission denied for table x" }, 403));
    await expect(read()).rejects.toMatchObject({ code: "42501", message: "permission denied for table x" });
  });
});

const draft: EmailDraft = {
  id: "d1",
  thread_id: "t1",
  email_account_id: "a1",
  subject: "Re: Anfrage",
  body_text: "Guten Tag",
  status: "pending_approval",
  created_by_agent: true,
  sent_message_id: null,
  created_at: "2026-12-14T08:00:00Z",
  deleted_at: null,
};

describe("conversation writes", () => {
  it.each([
    {
      name: "a reply through the conversation's mailbox",
      write: () => sendReply({ threadId: "t1", emailAccountId: "a1", subject: "Re: Anfrage", bodyText: "Danke", to: ["k@x.de"], idempotencyKey: "k1" }),
      fn: "send_email",
      body: { p_email_account_id: "a1", p_reply_to_thread_id: "t1", p_subject: "Re: Anfrage", p_body_text: "Danke", p_to: ["k@x.de"], p_idempotency_key: "k1" },
    },
    {
      name: "a draft through its own mailbox",
      write: () => approveAndSendDraft({ draft, to: ["k@x.de"], idempotencyKey: "k2" }),
      fn: "send_email",
      body: {
        p_draft_id: "d1",
        p_email_account_id: "a1",
        p_reply_to_thread_id: "t1",
        p_subject: "Re: Anfrage",
        p_body_text: "Guten Tag",
        p_to: ["k@x.de"],
        p_idempotency_key: "k2",
      },
    },
    {
      name: "a draft without conversation, subject and body",
      write: () => approveAndSendDraft({ draft: { ...draft, thread_id: null, subject: null, body_text: null }, to: [], idempotencyKey: "k3" }),
      fn: "send_email",
      body: { p_draft_id: "d1", p_email_account_id: "a1", p_subject: "", p_body_text: "", p_to: [], p_idempotency_key: "k3" },
    },
    {
      name: "a discarded draft",
      write: () => rejectDraft("d1"),
      fn: "set_email_draft_status",
      body: { p_draft_id: "d1", p_status: "rejected" },
    },
  ])("$name", async ({ write, fn, body }) => {
    const sent = answer(() => jsonResponse(null));
    await write();
    expect(sent.map((s) => [s.method, new URL(s.url).pathname, s.body])).toEqual([["POST", `/rest/v1/rpc/${fn}`, body]]);
  });

  it.each([
    { name: "a code of the backend", error: { message: "recipient_not_participant" }, text: DEFAULT_ERROR_FALLBACK },
    { name: "a code of the CRM's table", error: { message: "permission_denied" }, text: DEFAULT_ERROR_FALLBACK },
    { name: "the offline answer", error: { message: OFFLINE_ERROR_MESSAGE, code: "OFFLINE" }, text: OFFLINE_ERROR_MESSAGE },
  ])("a send refused with $name reads $text", async ({ error, text }) => {
    answer(() => jsonResponse(error, 400));
    await expect(rejectDraft("d1")).rejects.toThrow(text);
    await expect(approveAndSendDraft({ draft, to: [], idempotencyKey: "k" })).rejects.toThrow(text);
  });

  it("answers offline at once without a request", async () => {
    const sent = answer();
    connectivity.report(false);
    await expect(sendReply({ threadId: "t1", emailAccountId: "a1", subject: "Re:", bodyText: "x", to: [], idempotencyKey: "k" })).rejects.toThrow(
      OFFLINE_ERROR_MESSAGE,
    );
    expect(sent).toHaveLength(0);
  });
});
