import { cleanup, fireEvent, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeBackend, jsonResponse, renderScreen } from "../screens/testing";
import { CrmScreen } from "./CrmScreen";

const state = vi.hoisted(() => ({ selection: "w1" as string | null }));

vi.mock("../../backend", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../backend")>()),
  useActiveWorkspace: () => ({
    selectedWorkspaceId: state.selection,
    activeWorkspace: state.selection && state.selection !== "ALL" ? { id: state.selection, name: "Vertrieb Nord" } : null,
  }),
  useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }),
  usePermission: () => true,
}));
vi.mock("../../ui/app/header/PageHeader", () => ({
  PageHeader: ({ title, actions, toolbar }: { title: string; actions?: ReactNode; toolbar?: ReactNode }) => (
    <div>
      <h1>{title}</h1>
      {actions}
      {toolbar}
    </div>
  ),
}));
// No change feed in jsdom; what the screen reads is the point here.
vi.mock("../hooks/realtime", () => ({ useLeadsRealtime: () => undefined }));

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
});

function show() {
  const backend = fakeBackend((url) => (url.pathname === "/rest/v1/pipelines" ? jsonResponse([]) : undefined));
  restore = backend.restore;
  renderScreen(
    <MemoryRouter>
      <CrmScreen />
    </MemoryRouter>,
  );
  return backend;
}

const chips = () => ["Stufe", "Zuständig", "Priorität", "Status"].filter((name) => screen.queryByRole("button", { name }) !== null);

describe("CrmScreen", { timeout: 30_000 }, () => {
  it.each([null, "ALL"])("under %s asks for a workspace and reads nothing", (selection) => {
    state.selection = selection;
    const { requests } = show();
    expect(screen.getByRole("heading", { name: "CRM" })).toBeInTheDocument();
    expect(screen.getByText("Bitte Workspace wählen")).toBeInTheDocument();
    expect(screen.getByText("CRM zeigt immer genau einen Arbeitsbereich. Wähle einen aus, um Leads zu sehen.")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Liste" })).toBeNull();
    expect(requests).toEqual([]);
  });

  it("offers no 'Zuständig' chip in 'Meine', and offers it in 'Alle'", async () => {
    state.selection = "w1";
    const { requests } = show();
    await screen.findByRole("button", { name: "Meine" });
    expect(chips()).toEqual(["Stufe", "Priorität", "Status"]);
    fireEvent.click(screen.getByRole("button", { name: "Alle" }));
    expect(chips()).toEqual(["Stufe", "Zuständig", "Priorität", "Status"]);
    fireEvent.click(screen.getByRole("button", { name: "Meine" }));
    expect(chips()).toEqual(["Stufe", "Priorität", "Status"]);
    expect(requests.some((r) => new URL(r.url).pathname === "/rest/v1/my_leads")).toBe(true);
  });
});
