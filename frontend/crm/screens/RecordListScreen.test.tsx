import { cleanup, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { CompanyListScreen } from "../companies/CompanyListScreen";
import { ContactListScreen } from "../contacts/ContactListScreen";
import { fakeBackend, renderScreen } from "./testing";

const state = vi.hoisted(() => ({ selection: "ALL" as string | null }));

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useActiveWorkspace: () => ({
    selectedWorkspaceId: state.selection,
    activeWorkspace: state.selection && state.selection !== "ALL" ? { id: state.selection, name: "Vertrieb Nord" } : null,
  }),
  useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }),
}));

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
});

describe("the company and contact lists without one workspace", { timeout: 30_000 }, () => {
  it.each([
    { list: "companies", Screen: CompanyListScreen, selection: "ALL", text: "Unternehmen zeigen immer genau einen Arbeitsbereich." },
    { list: "companies", Screen: CompanyListScreen, selection: null, text: "Unternehmen zeigen immer genau einen Arbeitsbereich." },
    { list: "contacts", Screen: ContactListScreen, selection: "ALL", text: "Kontakte zeigen immer genau einen Arbeitsbereich." },
    { list: "contacts", Screen: ContactListScreen, selection: null, text: "Kontakte zeigen immer genau einen Arbeitsbereich." },
  ])("$list under $selection ask for a workspace and read nothing", ({ Screen, selection, text }) => {
    state.selection = selection;
    const backend = fakeBackend(() => undefined);
    restore = backend.restore;
    renderScreen(<Screen />);
    expect(screen.getByText("Bitte Workspace wählen")).toBeInTheDocument();
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(screen.queryByRole("textbox", { name: "Suche" })).toBeNull();
    expect(backend.requests).toEqual([]);
  });

  it("with one workspace the list reads its rows", async () => {
    state.selection = "w1";
    const backend = fakeBackend(() => undefined);
    restore = backend.restore;
    renderScreen(<CompanyListScreen />);
    await screen.findByText("Keine Unternehmen");
    expect(backend.requests.map((r) => new URL(r.url).searchParams.get("workspace_id"))).toEqual(["eq.w1"]);
  });
});
