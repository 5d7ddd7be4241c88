// What fails on the Mehr screens is told in a danger toast: a refused disconnect, a sign-out that
// did not go through, and a support mail the desktop could not open.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SUPPORT_EMAIL } from "../auth";
import { installFakeFetch, jsonResponse } from "../data/testing/fakeFetch";
import { ToastProvider } from "../ui/kit";
import { expectToast } from "../ui/kit/tests/toastTesting";
import { IntegrationsScreen } from "./integrations";
import { MoreScreen } from "./more";
import { SettingsScreen } from "./settings";

const fails = vi.hoisted(() => ({
  signOut: vi.fn(() => Promise.reject(new Error("Abmelden beim Server abgelehnt"))),
  openExternal: vi.fn((_url: string) => Promise.reject(new Error("Kein Programm für mailto:"))),
}));

vi.mock("../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../data")>()),
  useActiveWorkspace: () => ({
    isPending: false,
    data: { organization: { id: "o1", name: "BELURA Demo GmbH" } },
    selectedWorkspaceId: "ALL",
    activeWorkspace: null,
  }),
  usePermission: () => true,
}));
vi.mock("../data/session", () => ({
  useAuthSession: () => ({ session: { user: { id: "u1", email: "anna@demo.rivo" } }, isLoading: false }),
}));
vi.mock("../data/auth", async (importOriginal) => ({ ...(await importOriginal<typeof import("../data/auth")>()), signOut: fails.signOut }));
vi.mock("../ui/app/desktop/openExternal", () => ({ openExternal: fails.openExternal }));
vi.mock("../ui/app/header/PageHeader", () => ({ PageHeader: ({ title }: { title: string }) => <h1>{title}</h1> }));

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
  vi.clearAllMocks();
});

type Fake = ReturnType<typeof installFakeFetch>;

const CONNECTION = {
  id: "ic1",
  organization_id: "o1",
  provider: "google",
  integration_type: "calendar",
  status: "active",
  external_email: "anna@belura-demo.de",
  last_error_code: null,
  connected_at: "2026-11-02T09:00:00Z",
  deleted_at: null,
};

function show(ui: ReactNode) {
  const fake = installFakeFetch((url) => {
    if (url.pathname === "/rest/v1/rpc/disconnect_integration") return jsonResponse({ code: "P0001", message: "permission_denied" }, 400);
    if (url.pathname === "/rest/v1/integration_connections") return jsonResponse([CONNECTION]);
    return jsonResponse([]);
  });
  restore = fake.restore;
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>{ui}</ToastProvider>
    </QueryClientProvider>,
  );
  return fake;
}

describe("failures on the Mehr screens", { timeout: 30_000 }, () => {
  it.each([
    {
      failure: "a refused disconnect",
      ui: <IntegrationsScreen />,
      act: async () => {
        fireEvent.click(await screen.findByRole("button", { name: / trennen$/ }));
        fireEvent.click(within(screen.getByRole("dialog", { name: "Verbindung trennen?" })).getByRole("button", { name: "Trennen" }));
      },
      text: "Etwas ist schiefgelaufen. Bitte versuche es erneut.",
      tried: (fake: Fake) =>
        expect(fake.requests.filter((r) => r.url.endsWith("/rpc/disconnect_integration")).map((r) => r.body)).toEqual([{ p_connection_id: "ic1" }]),
    },
    {
      failure: "a failed sign-out",
      ui: <SettingsScreen />,
      act: async () => fireEvent.click(await screen.findByRole("button", { name: "Abmelden" })),
      text: "Abmelden ist fehlgeschlagen. Bitte versuche es erneut.",
      tried: () => expect(fails.signOut).toHaveBeenCalledTimes(1),
    },
    {
      failure: "a support mail that cannot be opened",
      ui: <MoreScreen />,
      act: async () => fireEvent.click(await screen.findByRole("link", { name: /^Hilfe & Support/ })),
      text: `Das E-Mail-Programm konnte nicht geöffnet werden. Schreib uns an ${SUPPORT_EMAIL}.`,
      // Outside the desktop window the mail names the web.
      tried: () => expect(fails.openExternal.mock.calls.map(([url]) => url)).toEqual([expect.stringMatching(/^mailto:.+%C2%B7%20web$/)]),
    },
  ])("tells $failure in a danger toast", async ({ ui, act, text, tried }) => {
    const fake = show(ui);
    await act();
    await expectToast(text, "danger");
    tried(fake);
  });
});
