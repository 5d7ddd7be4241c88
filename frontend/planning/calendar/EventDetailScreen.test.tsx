process.env.TZ = "Europe/Berlin";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, jsonResponse } from "../../data/testing/fakeFetch";
import { ToastProvider } from "../../ui/kit";
import { expectToast } from "../../ui/kit/tests/toastTesting";
import { EventDetailScreen } from "./EventDetailScreen";

const goBackOr = vi.hoisted(() => vi.fn());
vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  usePermission: () => true,
}));
vi.mock("../../ui/app/routing", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../ui/app/routing")>()),
  goBackOr,
}));

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
  goBackOr.mockReset();
});

const EVENT = {
  id: "e1",
  workspace_id: "w1",
  title: "Besuch Hansa Sportpark",
  description: null,
  start_at: "2026-12-16T13:00:00Z",
  end_at: "2026-12-16T14:30:00Z",
  all_day: false,
  location: null,
  meeting_url: null,
  status: "CONFIRMED",
  visibility: "workspace",
  company_id: null,
  contact_id: null,
  lead_id: null,
  created_by: "u1",
  deleted_at: null,
  companies: null,
  contacts: null,
  leads: null,
};

/** The event's detail; its functions fail with `code` as the gateway sends a refusal. */
function show(code: string) {
  const fake = installFakeFetch((url) =>
    url.pathname.startsWith("/rest/v1/rpc/")
      ? jsonResponse({ code: "P0001", message: code, details: null, hint: null }, 400)
      : jsonResponse(EVENT),
  );
  restore = fake.restore;
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <EventDetailScreen eventId="e1" />
      </ToastProvider>
    </QueryClientProvider>,
  );
  return (name: string) => fake.requests.filter((r) => new URL(r.url).pathname === `/rest/v1/rpc/${name}`);
}

describe("EventDetailScreen", { timeout: 30_000 }, () => {
  it("a refused reschedule is told once, on the sheet's error line, and the sheet keeps its input", async () => {
    const sent = show("invalid_time_range");
    await screen.findByRole("heading", { name: "Besuch Hansa Sportpark" });
    fireEvent.click(screen.getByRole("button", { name: /^Beginn/ }));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Zeiten ändern" })).getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(sent("update_calendar_event")).toHaveLength(1));
    const sheet = screen.getByRole("dialog", { name: "Zeiten ändern" });
    await waitFor(() => expect(within(sheet).getByRole("alert")).toHaveTextContent("Das Ende darf nicht vor dem Beginn liegen."));
    expect(screen.getAllByText("Das Ende darf nicht vor dem Beginn liegen.")).toHaveLength(1);
  });

  it.each([
    {
      write: "cancellation",
      rpc: "cancel_calendar_event",
      code: "permission_denied",
      text: "Etwas ist schiefgelaufen. Bitte versuche es erneut.",
      act: () => {
        fireEvent.click(screen.getByRole("button", { name: "Termin absagen" }));
        fireEvent.click(within(screen.getByRole("dialog", { name: "Termin absagen?" })).getByRole("button", { name: "Absagen" }));
      },
      after: () => {
        // The event stays open.
        expect(goBackOr).not.toHaveBeenCalled();
        expect(screen.getByRole("heading", { name: "Besuch Hansa Sportpark" })).toBeInTheDocument();
      },
    },
  ])("a refused $write is told in a danger toast", async ({ rpc, code, text, act, after }) => {
    const sent = show(code);
    await screen.findByRole("heading", { name: "Besuch Hansa Sportpark" });
    act();
    await expectToast(text, "danger");
    await waitFor(() => expect(sent(rpc)).toHaveLength(1));
    after();
  });
});
