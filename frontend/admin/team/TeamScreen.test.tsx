import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setWindowWidth } from "../../ui/kit/tests/testUtils";
import { TeamScreen } from "./TeamScreen";
import { json, renderWithProviders, ROLES, rpcCalls, stubBackend, WORKSPACES, type Sent } from "./testing";

const state = vi.hoisted(() => ({
  permissions: new Set<string>(),
  bootstrapPending: false,
  goBackOr: vi.fn(),
}));

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useActiveWorkspace: () => ({
    isPending: state.bootstrapPending,
    data: state.bootstrapPending
      ? undefined
      : { organization: { id: "o1", name: "BELURA Demo GmbH" }, roles: ROLES, workspaces: WORKSPACES },
  }),
  usePermission: (key: string) => state.permissions.has(key),
}));
vi.mock("../../data/session", () => ({
  useAuthSession: () => ({ session: { user: { id: "u1", email: "anna@demo.rivo" } }, isLoading: false }),
}));
vi.mock("../../ui/app/routing", () => ({ goBackOr: state.goBackOr }));

const MEMBERS = [
  { user_id: "u1", role_key: "admin", status: "active", created_at: "1" },
  { user_id: "u2", role_key: "sales", status: "disabled", created_at: "2" },
  { user_id: "u3", role_key: "chef", status: "active", created_at: "3" },
  { user_id: "u4", role_key: "sales", status: "active", created_at: "4" },
];
const PROFILES = [
  { id: "u1", full_name: "Anna Albrecht", email: "anna@demo.rivo" },
  { id: "u2", full_name: "  ", email: "ben@demo.rivo" },
  { id: "u4", full_name: "Nur Name", email: null },
];
const MEMBERSHIPS = [
  { user_id: "u1", workspace_id: "w1", role_key: "admin", status: "active" },
  { user_id: "u1", workspace_id: "w2", role_key: "sales", status: "active" },
  { user_id: "u1", workspace_id: "w1", role_key: "sales", status: "active" },
  { user_id: "u2", workspace_id: "w7", role_key: "sales", status: "disabled" },
];
const INVITATION = { id: "i1", email: "neu@demo.rivo", expires_at: "2026-03-04T10:00:00Z", organization_id: "o1", status: "pending", created_at: "x" };

let revokeAnswer: () => Response;
function backend(over: { members?: unknown[]; invitations?: unknown[]; failMembers?: boolean } = {}): Sent[] {
  return stubBackend(({ url }) => {
    const path = url.pathname;
    if (path.endsWith("/organization_members"))
      return over.failMembers ? json({ message: "boom" }, 500) : json(over.members ?? MEMBERS);
    if (path.endsWith("/profiles")) return json(PROFILES);
    if (path.endsWith("/workspace_members")) return json(MEMBERSHIPS);
    if (path.endsWith("/invitations")) return json(over.invitations ?? [INVITATION]);
    if (path.endsWith("/rpc/revoke_invitation")) return revokeAnswer();
    return undefined;
  });
}

beforeEach(() => {
  state.permissions = new Set(["team.read", "team.invite", "team.manage_roles"]);
  state.bootstrapPending = false;
  state.goBackOr.mockReset();
  revokeAnswer = () => new Response(null, { status: 204 });
  setWindowWidth(1280);
});
afterEach(cleanup);

// The table's pressable body rows: focusable rows (the header row is none).
const rows = () => screen.getAllByRole("row").filter((row) => row.hasAttribute("data-table-row") && row.tabIndex === 0);

// Whole screens over the real data functions: slower than a unit on a busy machine.
describe("TeamScreen", { timeout: 15_000 }, () => {
  it("lists every member with name block, role label, each workspace once, and status", async () => {
    backend();
    renderWithProviders(<TeamScreen />);
    expect(await screen.findByText("4 Mitglieder")).toBeInTheDocument();
    const table = rows().map((row) => Array.from(row.querySelectorAll("[data-column]")).map((cell) => cell.textContent));
    expect(table).toEqual([
      // The avatars' initials are drawn, not text.
      ["Anna Albrecht (du)anna@demo.rivo", "Administrator", "Vertrieb Nord, Vertrieb Süd", "Aktiv"],
      ["ben@demo.rivo", "Vertrieb", "Unbekannt", "Inaktiv"],
      ["Unbekannt", "chef", "—", "Aktiv"],
      ["Nur Name", "Vertrieb", "—", "Aktiv"],
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Zurück" }));
    expect(state.goBackOr).toHaveBeenCalledWith("/(app)/(tabs)/mehr");
  });

  it.each([
    [[MEMBERS[0]], "1 Mitglied", false],
    [[], "0 Mitglieder", true],
  ])("counts %j members as %s", async (members, subtitle, empty) => {
    backend({ members });
    renderWithProviders(<TeamScreen />);
    expect(await screen.findByText(subtitle)).toBeInTheDocument();
    expect(screen.queryByText("Noch keine Mitglieder") !== null).toBe(empty);
  });

  it.each([
    { granted: ["team.read", "team.invite", "team.manage_roles"], invite: true, revoke: true, open: true },
    { granted: ["team.read", "team.invite"], invite: true, revoke: true, open: false },
    { granted: ["team.read", "team.manage_roles"], invite: false, revoke: false, open: true },
    { granted: ["team.read"], invite: false, revoke: false, open: false },
  ])("with $granted: invite $invite, revoke $revoke, member actions $open", async ({ granted, invite, revoke, open }) => {
    state.permissions = new Set(granted);
    backend();
    renderWithProviders(<TeamScreen />);
    await screen.findByText("Offene Einladungen");
    expect(screen.queryByRole("button", { name: "Einladen" }) !== null).toBe(invite);
    expect(screen.queryByRole("button", { name: "Einladung an neu@demo.rivo zurückziehen" }) !== null).toBe(revoke);
    expect(screen.getByText("Läuft ab am 4.3.2026")).toBeInTheDocument();
    expect(rows()).toHaveLength(open ? 4 : 0);
    setWindowWidth(390);
    const narrow = screen.getByText("Nur Name").closest("button")!;
    expect(narrow.disabled).toBe(!open);
    if (open) {
      fireEvent.click(narrow);
      expect(within(screen.getByRole("dialog", { name: "Nur Name" })).getByText("Organisationsrolle")).toBeInTheDocument();
    }
  });

  it("without team.read shows the no-access state and reads nothing", async () => {
    state.permissions = new Set(["team.invite", "team.manage_roles"]);
    const sent = backend();
    renderWithProviders(<TeamScreen />);
    expect(screen.getByText("Kein Zugriff")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Einladen" })).toBeNull();
    await act(async () => {});
    expect(sent).toEqual([]);
  });

  it("shows the loading indicator, then the error state whose retry reads again", async () => {
    state.bootstrapPending = true;
    const sent = backend({ failMembers: true });
    const view = renderWithProviders(<TeamScreen />);
    expect(screen.getByRole("progressbar", { name: "Team wird geladen" })).toBeInTheDocument();
    state.bootstrapPending = false;
    view.rerender(<TeamScreen />);
    await screen.findByText("Team-Daten konnten nicht geladen werden.");
    const reads = () => sent.filter((s) => s.url.pathname.endsWith("/organization_members")).length;
    const before = reads();
    fireEvent.click(screen.getByRole("button", { name: "Erneut versuchen" }));
    await waitFor(() => expect(reads()).toBe(before + 1));
  });

  it("revokes after the confirmation, and shows a refusal as a toast", async () => {
    const sent = backend();
    renderWithProviders(<TeamScreen />);
    fireEvent.click(await screen.findByRole("button", { name: "Einladung an neu@demo.rivo zurückziehen" }));
    const dialog = screen.getByRole("dialog", { name: "Einladung an neu@demo.rivo zurückziehen?" });
    expect(within(dialog).getByText("Der Code wird damit unbrauchbar.")).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole("button", { name: "Zurückziehen" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    await waitFor(() => expect(rpcCalls(sent, "revoke_invitation")).toEqual([{ _invitation_id: "i1" }]));

    revokeAnswer = () => json({ message: "permission_denied", code: "P0001" }, 400);
    fireEvent.click(screen.getByRole("button", { name: "Einladung an neu@demo.rivo zurückziehen" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Zurückziehen" }));
    expect(await screen.findByText("Du hast dafür keine Berechtigung.")).toBeInTheDocument();
  });
});
