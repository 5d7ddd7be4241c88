// Mail must not lie on disk: no read of the e-mail feature reaches the persisted copy of the cache.
import { QueryClientProvider } from "@tanstack/react-query";
import { cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, expect, it } from "vitest";
import { createQueryClient, shouldPersistQuery } from "../../data/queryClient";
import { installFakeFetch, jsonResponse } from "../../data/testing/fakeFetch";
import { useEmailAccounts, useEmailDrafts, useMessages, useThread, useThreads } from "./conversations/conversationQueries";
import { useEmailSuggestions, useImapMailboxes } from "./emailQueries";

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
});

it("keeps the families email-suggestions, imap-mailboxes and communication in memory only", { timeout: 30_000 }, async () => {
  restore = installFakeFetch((url) => jsonResponse(url.pathname.endsWith("email_threads") && !url.searchParams.has("workspace_id") ? { id: "t1" } : [])).restore;
  const client = createQueryClient();
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  renderHook(
    () => {
      useEmailSuggestions("w1");
      useImapMailboxes("w1");
      useEmailAccounts("w1");
      useThreads("w1", "");
      useThread("t1");
      useMessages("t1");
      useEmailDrafts("t1");
    },
    { wrapper },
  );
  await waitFor(() => expect(client.getQueryCache().getAll().every((q) => q.state.status === "success")).toBe(true));
  const queries = client.getQueryCache().getAll();
  expect(new Set(queries.map((q) => q.queryKey[0]))).toEqual(new Set(["email-suggestions", "imap-mailboxes", "communication"]));
  expect(queries).toHaveLength(7);
  expect(queries.filter(shouldPersistQuery)).toEqual([]);
});
