import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeFetch, jsonResponse } from "../../data/testing/fakeFetch";
import { ToastProvider } from "../../ui/kit";
import { ImapMailboxCard } from "./ImapMailboxCard";
import type { EmailAccount } from "./types";

let mailboxes: EmailAccount[] = [];
let restore = () => {};

beforeEach(() => {
  mailboxes = [];
  const fake = installFakeFetch((url) => {
    if (url.pathname.endsWith("/rpc/connect_imap_mailbox")) {
      mailboxes = [...mailboxes, { id: `m${mailboxes.length + 1}`, email_address: "vertrieb@firma.de", sync_status: null, last_sync_at: null, sync_enabled: true }];
      return jsonResponse(null);
    }
    if (url.pathname.endsWith("/email_accounts")) return jsonResponse(mailboxes);
    return jsonResponse([]);
  });
  restore = fake.restore;
});
afterEach(() => {
  cleanup();
  restore();
});

function renderCard() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <ImapMailboxCard workspaceId="w1" canManage />
      </ToastProvider>
    </QueryClientProvider>,
  );
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const type = (label: string, value: string) => fireEvent.change(field(label), { target: { value } });

type Step = "open" | "close" | "connect" | { address: string } | { server: string };

async function run(step: Step) {
  if (step === "open") {
    fireEvent.click(await screen.findByRole("button", { name: /Postfach verbinden$/ }));
  } else if (step === "close") {
    fireEvent.click(screen.getByRole("button", { name: "Abbrechen" }));
  } else if (step === "connect") {
    type("Passwort des Postfachs", "geheim");
    fireEvent.click(screen.getByRole("button", { name: "Verbinden" }));
    await waitFor(() => expect(screen.queryByLabelText("IMAP-Server")).toBeNull());
  } else if ("address" in step) {
    type("E-Mail-Adresse", step.address);
  } else {
    type("IMAP-Server", step.server);
  }
}

describe("ImapMailboxCard's server field", { timeout: 30_000 }, () => {
  it.each<{ name: string; steps: Step[]; server: string }>([
    { name: "follows the address until it is typed", steps: ["open", { address: "a@gmx.de" }], server: "imap.gmx.net" },
    {
      name: "keeps a server typed by hand when the address changes",
      steps: ["open", { address: "a@gmx.de" }, { server: "127.0.0.1" }, { address: "b@web.de" }],
      server: "127.0.0.1",
    },
    {
      name: "follows the address again after the sheet was closed and opened",
      steps: ["open", { server: "127.0.0.1" }, "close", "open", { address: "b@web.de" }],
      server: "imap.web.de",
    },
    {
      name: "follows the address of a further mailbox after one was connected",
      steps: ["open", { address: "vertrieb@firma.de" }, { server: "127.0.0.1" }, "connect", "open", { address: "c@t-online.de" }],
      server: "secureimap.t-online.de",
    },
  ])("$name", async ({ steps, server }) => {
    renderCard();
    for (const step of steps) await run(step);
    expect(field("IMAP-Server").value).toBe(server);
  });
});
