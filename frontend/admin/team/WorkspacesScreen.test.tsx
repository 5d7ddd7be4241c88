import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { WorkspacesScreen } from "./WorkspacesScreen";
import { json, renderWithProviders, ROLES, stubBackend, WORKSPACES } from "./testing";

const state = vi.hoisted(() => ({
  workspaces: [] as { id: string; name: string; is_active: boolean; color?: string }[],
  active: null as string | null,
  pending: false,
}));
vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useActiveWorkspace: () => ({
    isPending: state.pending,
    data: state.pending ? undefined : { workspaces: state.workspaces, roles: ROLES },
    activeWorkspace: state.workspaces.find((w) => w.id === state.active) ?? null,
  }),
}));
vi.mock("../../data/session", () => ({ useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }) }));
vi.mock("../../ui/app/routing", () => ({ goBackOr: vi.fn() }));

const MEMBERS: Record<string, unknown[]> = {
  w1: [
    { user_id: "u1", role_key: "admin" },
    { user_id: "u1", role_key: "sales" },
  ],
  w2: [],
};
const PROFILES = [{ id: "u1", full_name: "Anna Albrecht", email: "anna@demo.rivo" }];

beforeEach(() => {
  state.workspaces = WORKSPACES;
  state.active = null;
  state.pending = false;
  stubBackend(({ url }) => {
    if (url.pathname.endsWith("/workspace_members")) {
      const id = url.searchParams.get("workspace_id")!.slice(3);
      return id === "w3" ? json({ message: "boom" }, 500) : json(MEMBERS[id] ?? []);
    }
    if (url.pathname.endsWith("/profiles")) return json(PROFILES);
    return undefined;
  });
});
afterEach(cleanup);

const tile = (name: string) => screen.getByRole("button", { name: new RegExp(`^${name},`) });

// Whole screens over the real data functions: slower than a unit on a busy machine.
describe("WorkspacesScreen", { timeout: 15_000 }, () => {
  it.each([
    [null, []],
    ["ALL", []],
    ["w1", ["Vertrieb Nord"]],
  ])("under selection %s marks %j as current and counts people, not roles", async (active, current) => {
    state.active = active;
    renderWithProviders(<WorkspacesScreen />);
    expect(screen.getByText("2 Arbeitsbereiche")).toBeInTheDocument();
    expect(await within(tile("Vertrieb Nord")).findByText("1 Mitglied")).toBeInTheDocument();
    expect(await within(tile("Vertrieb Süd")).findByText("0 Mitglieder")).toBeInTheDocument();
    expect(WORKSPACES.filter((w) => within(tile(w.name)).queryByText("Aktuell")).map((w) => w.name)).toEqual(current);
    expect(within(tile("Vertrieb Süd")).getByText("Inaktiv")).toBeInTheDocument();
    expect(within(tile("Vertrieb Nord")).queryByText("Inaktiv")).toBeNull();
    expect(tile("Vertrieb Nord").querySelector('[data-glyph="V"]')).not.toBeNull();
  });

  it("opens a workspace's members, or its empty state", async () => {
    renderWithProviders(<WorkspacesScreen />);
    fireEvent.click(tile("Vertrieb Nord"));
    const sheet = screen.getByRole("dialog", { name: "Vertrieb Nord" });
    expect(within(sheet).getByText("Rollen lassen sich unter „Mehr → Team“ ändern.")).toBeInTheDocument();
    expect(await within(sheet).findByText("Anna Albrecht")).toBeInTheDocument();
    // One row per person, with every role they hold in the workspace.
    expect(within(sheet).getAllByText("Anna Albrecht")).toHaveLength(1);
    expect(within(sheet).getByText("Administrator")).toBeInTheDocument();
    expect(within(sheet).getByText("Vertrieb")).toBeInTheDocument();
    fireEvent.click(within(screen.getByRole("dialog", { name: "Vertrieb Nord" }).parentElement!).getByRole("button", { name: "Schließen" }));
    fireEvent.click(tile("Vertrieb Süd"));
    expect(await within(screen.getByRole("dialog", { name: "Vertrieb Süd" })).findByText("Keine Mitglieder")).toBeInTheDocument();
  });

  it("says so when a workspace's members cannot be read", async () => {
    state.workspaces = [{ id: "w3", name: "Kaputt", is_active: true }];
    renderWithProviders(<WorkspacesScreen />);
    expect(screen.getByText("1 Arbeitsbereich")).toBeInTheDocument();
    expect(await within(tile("Kaputt")).findByText("Mitglieder konnten nicht geladen werden.")).toBeInTheDocument();
  });

  it.each([
    [true, "Workspaces werden geladen"],
    [false, "Keine Arbeitsbereiche"],
  ])("while loading %s shows %s", (pending, text) => {
    state.pending = pending;
    state.workspaces = [];
    renderWithProviders(<WorkspacesScreen />);
    expect(pending ? screen.getByRole("progressbar", { name: text }) : screen.getByText(text)).toBeInTheDocument();
  });
});
