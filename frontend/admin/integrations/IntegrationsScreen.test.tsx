import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { json, renderWithProviders, stubBackend } from "../team/testing";
import { IntegrationsScreen } from "./IntegrationsScreen";

vi.mock("../../backend", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../backend")>()),
  // No active workspace: the mailbox card stays out of this screen's test.
  useActiveWorkspace: () => ({ isPending: false, data: { organization: { id: "o1", name: "BELURA Demo GmbH" } }, activeWorkspace: null }),
  usePermission: () => true,
}));
vi.mock("../../backend/session", () => ({
  useAuthSession: () => ({ session: { user: { id: "u1", email: "anna@demo.rivo" } }, isLoading: false }),
}));
vi.mock("../../ui/app/routing", () => ({ goBackOr: vi.fn() }));

afterEach(cleanup);

describe("IntegrationsScreen", { timeout: 15_000 }, () => {
  it("shows a failed read under the kit's default title with the text as its description, and retries", async () => {
    let fail = true;
    const sent = stubBackend(({ url }) =>
      url.pathname.endsWith("/integration_connections") ? (fail ? json({ message: "boom" }, 500) : json([])) : undefined,
    );
    renderWithProviders(<IntegrationsScreen />);
    const alert = await screen.findByRole("alert");
    expect(within(alert).getByText("Etwas ist schiefgelaufen")).toBeInTheDocument();
    expect(within(alert).getByText("Integrationen konnten nicht geladen werden.")).toBeInTheDocument();
    fail = false;
    fireEvent.click(within(alert).getByRole("button", { name: "Erneut versuchen" }));
    expect(await screen.findByText("Noch keine Integrationen")).toBeInTheDocument();
    expect(sent.filter((s) => s.url.pathname.endsWith("/integration_connections")).length).toBe(2);
  });
});
