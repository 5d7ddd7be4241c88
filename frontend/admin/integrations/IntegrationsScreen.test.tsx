import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { json, renderWithProviders, stubBackend } from "../team/testing";
import { IntegrationsScreen } from "./IntegrationsScreen";

const bootstrap = vi.hoisted(() => ({
  data: undefined as { organization: { id: string; name: string } | null } | undefined,
  refetch: (() => Promise.resolve()) as () => Promise<unknown>,
}));
const DEMO_ORGANIZATION = { organization: { id: "o1", name: "BELURA Demo GmbH" } };

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  // No active workspace: the mailbox card stays out of this screen's test.
  useActiveWorkspace: () => ({ isPending: false, data: bootstrap.data, refetch: bootstrap.refetch, activeWorkspace: null }),
  usePermission: () => true,
}));
vi.mock("../../data/session", () => ({
  useAuthSession: () => ({ session: { user: { id: "u1", email: "anna@demo.rivo" } }, isLoading: false }),
}));
vi.mock("../../ui/app/routing", () => ({ goBackOr: vi.fn() }));

beforeEach(() => {
  bootstrap.data = DEMO_ORGANIZATION;
  bootstrap.refetch = () => Promise.resolve();
});
afterEach(cleanup);

const connectionReads = (sent: { url: URL }[]) => sent.filter((s) => s.url.pathname.endsWith("/integration_connections")).length;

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
    expect(connectionReads(sent)).toBe(2);
  });

  it.each([
    { who: "an organization without connections", data: DEMO_ORGANIZATION, reads: 1 },
    { who: "an account without an organization", data: { organization: null }, reads: 0 },
  ])("shows $who the empty state", async ({ data, reads }) => {
    bootstrap.data = data;
    const sent = stubBackend(({ url }) => (url.pathname.endsWith("/integration_connections") ? json([]) : undefined));
    renderWithProviders(<IntegrationsScreen />);
    expect(await screen.findByText("Noch keine Integrationen")).toBeInTheDocument();
    expect(screen.getByText("0 verbundene Konten")).toBeInTheDocument();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(connectionReads(sent)).toBe(reads);
  });

  it("retries a failed bootstrap read from its error state", async () => {
    bootstrap.data = undefined;
    bootstrap.refetch = vi.fn(() => Promise.resolve());
    stubBackend(() => undefined);
    renderWithProviders(<IntegrationsScreen />);
    const alert = await screen.findByRole("alert");
    fireEvent.click(within(alert).getByRole("button", { name: "Erneut versuchen" }));
    expect(bootstrap.refetch).toHaveBeenCalledTimes(1);
  });
});
