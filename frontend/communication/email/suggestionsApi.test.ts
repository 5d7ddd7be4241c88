import { afterEach, describe, expect, it } from "vitest";
import { installFakeFetch, jsonResponse } from "../../data/testing/fakeFetch";
import {
  acceptEmailSuggestion,
  connectImapMailbox,
  disconnectImapMailbox,
  dismissEmailSuggestion,
  fetchEmailSuggestions,
  isMissingTableError,
  openSuggestionCount,
  undoEmailAutoTask,
} from "./suggestionsApi";
import type { EmailSuggestion } from "./types";

describe("isMissingTableError", () => {
  it.each([
    [{ code: "PGRST205", message: "x" }, true],
    [{ code: "42P01", message: "x" }, true],
    [{ message: 'relation "email_suggestions" does not exist' }, true],
    [{ message: "Could not find the table 'public.email_suggestions' in the schema cache" }, true],
    [{ message: "DOES NOT EXIST" }, true],
    [{ code: "42501", message: "permission denied for table email_suggestions" }, false],
    [{ message: "Keine Internetverbindung. Bearbeiten ist offline nicht möglich." }, false],
    [null, false],
    ["does not exist", false],
  ])("%j → %s", (error, missing) => {
    expect(isMissingTableError(error)).toBe(missing);
  });
});

describe("openSuggestionCount", () => {
  const row = (status: string) => ({ status }) as EmailSuggestion;
  it.each([
    { list: null, count: 0 },
    { list: undefined, count: 0 },
    { list: [], count: 0 },
    { list: [row("open"), row("auto_created"), row("open"), row("dismissed")], count: 2 },
  ])("counts $count open suggestions", ({ list, count }) => {
    expect(openSuggestionCount(list)).toBe(count);
  });
});

describe("the suggestions read", () => {
  let restore = () => {};
  afterEach(() => restore());

  const now = Date.UTC(2026, 11, 14, 12, 0);
  const cutOff = new Date(now - 604_800_000).toISOString();

  it("asks for open and recent automatic suggestions in two capped reads, and merges them newest first", async () => {
    const fake = installFakeFetch((url) =>
      jsonResponse(
        url.searchParams.get("status") === "eq.open"
          ? [{ id: "o2", status: "open", created_at: "2026-12-14T09:00:00Z" }, { id: "o1", status: "open", created_at: "2026-11-01T09:00:00Z" }]
          : [{ id: "a1", status: "auto_created", created_at: "2026-12-13T09:00:00Z" }],
      ),
    );
    restore = fake.restore;
    const rows = await fetchEmailSuggestions("w1", now);
    expect(rows?.map((r) => r.id)).toEqual(["o2", "a1", "o1"]);
    const reads = fake.requests.map((r) => Object.fromEntries(new URL(r.url).searchParams));
    // Both reads go out together, in either order.
    expect(reads.sort((a, b) => (a.status === "eq.open" ? -1 : b.status === "eq.open" ? 1 : 0))).toEqual([
      { select: "*", workspace_id: "eq.w1", status: "eq.open", order: "created_at.desc", limit: "100" },
      { select: "*", workspace_id: "eq.w1", status: "eq.auto_created", created_at: `gte.${cutOff}`, order: "created_at.desc", limit: "100" },
    ]);
  });

  it.each([
    { name: "a backend without the table", error: { code: "PGRST205", message: "Could not find the table" }, status: 404, result: null },
    { name: "a missing relation", error: { code: "42P01", message: 'relation "email_suggestions" does not exist' }, status: 400, result: null },
  ])("reads $name as a feature that is not set up", async ({ error, status, result }) => {
    restore = installFakeFetch(() => jsonResponse(error, status)).restore;
    expect(await fetchEmailSuggestions("w1", now)).toBe(result);
  });

  it.each([
    { error: { message: "permission_denied" }, text: "Du hast dafür keine Berechtigung." },
    { error: { message: "boom" }, text: "Etwas ist schiefgelaufen. Bitte versuche es erneut." },
  ])("fails a read refused with $error.message as $text", async ({ error, text }) => {
    restore = installFakeFetch(() => jsonResponse(error, 500)).restore;
    await expect(fetchEmailSuggestions("w1", now)).rejects.toThrow(text);
  });
});

describe("suggestion and mailbox writes", () => {
  let restore = () => {};
  afterEach(() => restore());

  it.each([
    {
      write: () => acceptEmailSuggestion({ suggestionId: "s1" }),
      fn: "accept_email_suggestion",
      body: { p_suggestion_id: "s1", p_title: null, p_due_at: null, p_assignee_id: null },
    },
    {
      write: () => acceptEmailSuggestion({ suggestionId: "s1", title: "  ", dueAt: "2027-01-04T11:00:00Z", assigneeId: "u2" }),
      fn: "accept_email_suggestion",
      body: { p_suggestion_id: "s1", p_title: null, p_due_at: "2027-01-04T11:00:00Z", p_assignee_id: "u2" },
    },
    { write: () => dismissEmailSuggestion("s1"), fn: "dismiss_email_suggestion", body: { p_suggestion_id: "s1" } },
    { write: () => undoEmailAutoTask("s1"), fn: "undo_email_auto_task", body: { p_suggestion_id: "s1" } },
    {
      write: () => connectImapMailbox({ workspaceId: "w1", emailAddress: " a@b.de ", host: " imap.b.de ", port: 993, username: " a@b.de ", password: " geheim " }),
      fn: "connect_imap_mailbox",
      body: { p_workspace_id: "w1", p_email_address: "a@b.de", p_host: "imap.b.de", p_port: 993, p_username: "a@b.de", p_password: " geheim " },
    },
    { write: () => disconnectImapMailbox("m1"), fn: "disconnect_imap_mailbox", body: { p_email_account_id: "m1" } },
  ])("$fn sends $body", async ({ write, fn, body }) => {
    const fake = installFakeFetch(() => jsonResponse(null));
    restore = fake.restore;
    await write();
    expect(fake.requests.map((r) => [new URL(r.url).pathname, r.body])).toEqual([[`/rest/v1/rpc/${fn}`, body]]);
  });
});
