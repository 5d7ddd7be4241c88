import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { emulateScrollAreaHeight } from "../../ui/kit/tests/testUtils";
import { fakeBackend, jsonResponse, renderScreen } from "../screens/testing";
import { CrmScreen } from "./CrmScreen";

const state = vi.hoisted(() => ({ selection: "w1" as string | null, denied: [] as string[], granted: null as Set<string> | null }));

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useActiveWorkspace: () => ({
    selectedWorkspaceId: state.selection,
    activeWorkspace: state.selection && state.selection !== "ALL" ? { id: state.selection, name: "Vertrieb Nord" } : null,
  }),
  useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }),
  usePermission: (key: string) => !state.denied.includes(key) && (state.granted === null || state.granted.has(key)),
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
vi.mock("../realtime", () => ({ useLeadsRealtime: () => undefined }));

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
  state.denied = [];
  state.granted = null;
});

// Anna holds two roles in the workspace, so she has two membership rows.
const MEMBERSHIPS = [
  { user_id: "u1", role_key: "admin" },
  { user_id: "u1", role_key: "sales" },
  { user_id: "u2", role_key: "sales" },
];
const PROFILES = [
  { id: "u1", full_name: "Anna Albrecht", email: "anna@demo.rivo" },
  { id: "u2", full_name: "Ben Bauer", email: "ben@demo.rivo" },
];

function show(pipelines: () => Response | Promise<Response> = () => jsonResponse([])) {
  const backend = fakeBackend((url) => {
    if (url.pathname === "/rest/v1/pipelines") return pipelines();
    if (url.pathname === "/rest/v1/workspace_members") return jsonResponse(MEMBERSHIPS);
    if (url.pathname === "/rest/v1/profiles") return jsonResponse(PROFILES);
    return undefined;
  });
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

  it.each(["Pipeline", "Auswertung"])("shows the wait for the pipeline in the '%s' view at once", async (view) => {
    state.selection = "w1";
    // The pipeline read never answers.
    show(() => new Promise<Response>(() => {}));
    fireEvent.click(await screen.findByRole("button", { name: view }));
    expect(screen.getByRole("progressbar", { name: "Pipeline wird geladen" })).toBeInTheDocument();
  });

  it("shows a failed pipeline read as an error with a retry, not as a workspace without a pipeline", async () => {
    state.selection = "w1";
    let failing = true;
    const { requests } = show(() => (failing ? jsonResponse({ code: "XX000", message: "boom" }, 500) : jsonResponse([])));
    fireEvent.click(await screen.findByRole("button", { name: "Pipeline" }));
    const alert = await screen.findByRole("alert");
    expect(within(alert).getByText("Die Pipeline konnte nicht geladen werden.")).toBeInTheDocument();
    expect(screen.queryByText("Keine Pipeline")).toBeNull();
    expect(screen.queryByRole("button", { name: "Standard-Pipeline anlegen" })).toBeNull();

    failing = false;
    fireEvent.click(within(alert).getByRole("button", { name: "Erneut versuchen" }));
    expect(await screen.findByText("Keine Pipeline")).toBeInTheDocument();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(requests.filter((r) => new URL(r.url).pathname === "/rest/v1/pipelines")).toHaveLength(2);
  });

  it.each([
    { who: "with settings.manage", denied: [], description: "Für diesen Arbeitsbereich gibt es noch keine Pipeline.", offersCreate: true },
    {
      who: "without settings.manage",
      denied: ["settings.manage"],
      description: "Für diesen Arbeitsbereich wurde noch keine Pipeline angelegt. Bitte wende dich an einen Administrator.",
      offersCreate: false,
    },
  ])("offers the default pipeline only $who", async ({ denied, description, offersCreate }) => {
    state.selection = "w1";
    state.denied = denied;
    const { rpc } = show();
    fireEvent.click(await screen.findByRole("button", { name: "Pipeline" }));
    expect(await screen.findByText("Keine Pipeline")).toBeInTheDocument();
    expect(screen.getByText(description)).toBeInTheDocument();
    const create = screen.queryByRole("button", { name: "Standard-Pipeline anlegen" });
    expect(create !== null).toBe(offersCreate);
    if (create) {
      fireEvent.click(create);
      await waitFor(() => expect(rpc("create_default_sales_pipeline")).toEqual([{ p_workspace_id: "w1" }]));
    }
  });

  it("lists a member with two roles once among the 'Zuständig' choices", async () => {
    state.selection = "w1";
    const undoLayout = emulateScrollAreaHeight();
    show();
    fireEvent.click(await screen.findByRole("button", { name: "Alle" }));
    fireEvent.click(screen.getByRole("button", { name: "Zuständig" }));
    const sheet = screen.getByRole("dialog", { name: "Nach zuständiger Person filtern" });
    await within(sheet).findByText("Ben Bauer");
    expect(within(sheet).getAllByText(/^(Anna Albrecht|Ben Bauer)$/).map((row) => row.textContent)).toEqual(["Anna Albrecht", "Ben Bauer"]);
    undoLayout();
  });

  it.each([
    { who: "a member who may write the CRM", granted: ["crm.read", "crm.write"], text: "Für diese Auswahl gibt es aktuell keine Leads. Filter zurücksetzen oder einen neuen Lead anlegen." },
    { who: "a member who may only read it", granted: ["crm.read"], text: "Für diese Auswahl gibt es aktuell keine Leads. Filter zurücksetzen." },
  ])("tells $who of an empty lead table: $text", async ({ granted, text }) => {
    state.selection = "w1";
    state.granted = new Set(granted);
    show();
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Neuer Lead" }) !== null).toBe(granted.includes("crm.write"));
  });
});
