import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ALL_WORKSPACES, useWorkspaceStore } from "../../data";
import { setActiveNavigator } from "../../ui/app/routing";
import { expectToast } from "../../ui/kit/tests/toastTesting";
import { emulateScrollAreaHeight } from "../../ui/kit/tests/testUtils";
import { backendError, fakeBackend, jsonResponse, renderScreen, rpcName } from "../screens/testing";
import { LeadDetailScreen } from "./LeadDetailScreen";

// Workspaces in which the user holds no CRM rights; every other grants them all.
const rights = vi.hoisted(() => ({ readOnlyIn: new Set<string>() }));
vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  usePermission: () => true,
  usePermissionIn: (workspaceId: string | null | undefined) => workspaceId != null && !rights.readOnlyIn.has(workspaceId),
}));

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
  setActiveNavigator(null);
  useWorkspaceStore.getState().setSelectedWorkspaceId(null);
  rights.readOnlyIn.clear();
});

const LEAD = {
  id: "l1",
  workspace_id: "w1",
  company_id: "c1",
  primary_contact_id: null,
  pipeline_id: "p1",
  pipeline_stage_id: "s1",
  score: null,
  score_reason: null,
  priority: "MEDIUM",
  status: "ACTIVE",
  potential_value: null,
  next_action: null,
  next_action_at: null,
  assigned_to: null,
  source_type: null,
  created_at: "2026-03-02T09:00:00Z",
  deleted_at: null,
  companies: { id: "c1", name: "TSV Kiel", city: "Kiel" },
  contacts: null,
  pipeline_stages: { name: "New", stage_key: "new", is_won: false, is_lost: false },
  pipelines: { id: "p1", name: "Vertriebspipeline" },
};

/** The detail of one lead whose status write waits until `release(answer)`. */
function showWithHeldStatusWrite() {
  let release!: (answer: Response) => void;
  const held = new Promise<Response>((resolve) => (release = resolve));
  const backend = fakeBackend((url) => {
    if (rpcName(url) === "set_lead_status") return held;
    if (url.pathname === "/rest/v1/leads") return jsonResponse(LEAD);
    return undefined;
  });
  restore = backend.restore;
  renderScreen(<LeadDetailScreen id="l1" />);
  return { ...backend, release };
}

const closingRow = () => ["Gewonnen", "Verloren", "Pausieren"].map((name) => screen.getByRole("button", { name }));

describe("LeadDetailScreen", { timeout: 30_000 }, () => {
  it.each([
    { outcome: "a failure", answer: () => backendError("permission_denied", 403), toast: "Du hast dafür keine Berechtigung." },
    { outcome: "a success", answer: () => jsonResponse(null), toast: "Lead ist jetzt „Gewonnen“." },
  ])("a sheet opened while a status change runs keeps the closing row inactive and the change's $outcome is told", async ({ answer, toast }) => {
    const { rpc, release } = showWithHeldStatusWrite();
    fireEvent.click(await screen.findByRole("button", { name: "Gewonnen" }));
    await waitFor(() => expect(rpc("set_lead_status")).toHaveLength(1));
    for (const button of closingRow()) expect(button).toBeDisabled();

    fireEvent.click(screen.getByRole("button", { name: "Score setzen" }));
    const sheet = await screen.findByRole("dialog", { name: "Score setzen" });
    for (const button of closingRow()) expect(button).toBeDisabled();
    fireEvent.click(within(sheet).getByRole("button", { name: "Abbrechen" }));
    fireEvent.click(screen.getByRole("button", { name: "Notiz hinzufügen" }));
    await screen.findByRole("dialog", { name: "Notiz hinzufügen" });
    for (const button of closingRow()) expect(button).toBeDisabled();

    release(answer());
    expect(await screen.findByText(toast)).toBeInTheDocument();
    expect(rpc("set_lead_status")).toEqual([{ p_lead_id: "l1", p_status: "WON", p_reason: null }]);
    // The note sheet opened meanwhile stays open.
    expect(screen.getByRole("dialog", { name: "Notiz hinzufügen" })).toBeInTheDocument();
  });

  it("reads the members and the pipeline of the lead's own workspace, under all workspaces and after a switch", async () => {
    const restoreHeight = emulateScrollAreaHeight();
    try {
      act(() => useWorkspaceStore.getState().setSelectedWorkspaceId(ALL_WORKSPACES));
      const { requests } = showInWorkspaces();
      await screen.findByRole("button", { name: /^Stufe: / });
      act(() => useWorkspaceStore.getState().setSelectedWorkspaceId("w1"));

      fireEvent.click(screen.getByRole("button", { name: /^Stufe: / }));
      const stages = await screen.findByRole("dialog", { name: "Stufe wählen" });
      expect(await within(stages).findByText("Kontaktiert")).toBeInTheDocument();
      expect(within(stages).getAllByRole("option").map((b) => [b.textContent?.trim(), b.getAttribute("aria-selected")])).toEqual([
        ["—", "false"],
        ["Neu", "true"],
        ["Kontaktiert", "false"],
      ]);
      fireEvent.click(within(stages).getByRole("option", { name: "—" }));

      fireEvent.click(screen.getByRole("button", { name: /^Zuständig: / }));
      const people = await screen.findByRole("dialog", { name: "Zuständige Person wählen" });
      expect(await within(people).findByText("Lena Lorenz")).toBeInTheDocument();
      expect(within(people).queryByText("Falsche Person")).toBeNull();

      const workspacesRead = requests
        .map((r) => new URL(r.url))
        .filter((url) => ["/rest/v1/pipelines", "/rest/v1/workspace_members"].includes(url.pathname))
        .map((url) => `${url.pathname.slice("/rest/v1/".length)} ${url.searchParams.get("workspace_id")}`);
      expect(new Set(workspacesRead)).toEqual(new Set(["pipelines eq.w2", "workspace_members eq.w2"]));
    } finally {
      restoreHeight();
    }
  });

  it("offers the edits by the rights in the lead's own workspace, not in the selected one", async () => {
    // The selected workspace grants everything; the lead's own grants nothing.
    rights.readOnlyIn.add("w1");
    act(() => useWorkspaceStore.getState().setSelectedWorkspaceId("w2"));
    const backend = fakeBackend((url) => (url.pathname === "/rest/v1/leads" ? jsonResponse(LEAD) : undefined));
    restore = backend.restore;
    renderScreen(<LeadDetailScreen id="l1" />);
    expect(await screen.findByText("TSV Kiel")).toBeInTheDocument();
    for (const name of ["Score setzen", "Notiz hinzufügen", "Gewonnen"]) expect(screen.queryByRole("button", { name })).toBeNull();
  });

  it.each([
    {
      edit: "score",
      sheet: "Score setzen",
      rpc: "set_lead_score",
      code: "score_out_of_range",
      text: "Der Score muss zwischen 0 und 100 liegen.",
      act: async () => {
        fireEvent.click(screen.getByRole("button", { name: "Score setzen" }));
        const sheet = await screen.findByRole("dialog", { name: "Score setzen" });
        fireEvent.change(within(sheet).getByLabelText("Score (0–100)"), { target: { value: "80" } });
        fireEvent.change(within(sheet).getByLabelText("Begründung"), { target: { value: "Budget bestätigt" } });
        fireEvent.click(within(sheet).getByRole("button", { name: "Speichern" }));
      },
    },
    {
      edit: "value",
      sheet: "Wert des Leads",
      rpc: "set_lead_value",
      code: "value_out_of_range",
      text: "Bitte einen gültigen Betrag eingeben.",
      act: async () => {
        fireEvent.click(screen.getByRole("button", { name: "Wert: Noch kein Wert" }));
        const sheet = await screen.findByRole("dialog", { name: "Wert des Leads" });
        fireEvent.change(within(sheet).getByLabelText("Erwarteter Umsatz (€)"), { target: { value: "12500" } });
        fireEvent.click(within(sheet).getByRole("button", { name: "Speichern" }));
      },
    },
    {
      edit: "next step",
      sheet: "Nächsten Schritt setzen",
      rpc: "set_lead_next_action",
      code: "lead_not_found",
      text: "Dieser Lead wurde nicht gefunden \u2014 er wurde eventuell bereits entfernt.",
      act: async () => {
        fireEvent.click(screen.getByRole("button", { name: "Festlegen" }));
        const sheet = await screen.findByRole("dialog", { name: "Nächsten Schritt setzen" });
        fireEvent.change(within(sheet).getByLabelText("Nächster Schritt"), { target: { value: "Rückruf vereinbaren" } });
        fireEvent.click(within(sheet).getByRole("button", { name: "Speichern" }));
      },
    },
    {
      edit: "assignee",
      sheet: null,
      rpc: "assign_lead",
      code: "assignee_not_workspace_member",
      text: "Diese Person ist kein aktives Mitglied dieses Arbeitsbereichs.",
      act: async () => {
        fireEvent.click(screen.getByRole("button", { name: /^Zuständig: / }));
        const sheet = await screen.findByRole("dialog", { name: "Zuständige Person wählen" });
        fireEvent.click(await within(sheet).findByText("Lena Lorenz"));
      },
    },
  ])("a failed $edit edit is told once with its German text: in its sheet, else in a toast", async ({ sheet, rpc, code, text, act: edit }) => {
    const restoreHeight = emulateScrollAreaHeight();
    try {
      const backend = showInWorkspaces((name) => (name === rpc ? backendError(code) : undefined));
      await screen.findByRole("button", { name: /^Stufe: / });
      await edit();
      if (sheet) {
        const shown = screen.getByRole("dialog", { name: sheet });
        await waitFor(() => expect(within(shown).getByRole("alert")).toHaveTextContent(text));
        expect(document.querySelector("[data-rivo-toasts]")?.textContent ?? "").not.toContain(text);
      } else {
        await expectToast(text, "danger");
      }
      expect(backend.rpc(rpc)).toHaveLength(1);
    } finally {
      restoreHeight();
    }
  });
});

/**
 * A lead of workspace w2 with a backend that holds members and a pipeline for w1 and w2; `write`
 * answers the functions (a success where it gives nothing).
 */
function showInWorkspaces(write: (name: string) => Response | undefined = () => undefined) {
  const stage = (id: string, name: string, position: number) => ({ id, pipeline_id: "p2", name, stage_key: name.toLowerCase(), position, is_won: false, is_lost: false });
  const pipelines: Record<string, unknown> = {
    "eq.w1": { id: "p1", workspace_id: "w1", name: "Andere", is_default: true, is_active: true, pipeline_stages: [stage("s11", "Won", 1)] },
    "eq.w2": {
      id: "p2",
      workspace_id: "w2",
      name: "Vertriebspipeline",
      is_default: true,
      is_active: true,
      pipeline_stages: [stage("s22", "Contacted", 2), stage("s21", "New", 1)],
    },
  };
  const members: Record<string, unknown[]> = { "eq.w1": [{ user_id: "u9", role_key: "sales" }], "eq.w2": [{ user_id: "u2", role_key: "sales" }] };
  const backend = fakeBackend((url) => {
    const name = rpcName(url);
    if (name) return write(name) ?? jsonResponse(null);
    const workspace = url.searchParams.get("workspace_id") ?? "";
    if (url.pathname === "/rest/v1/leads") return jsonResponse({ ...LEAD, workspace_id: "w2", pipeline_id: "p2", pipeline_stage_id: "s21" });
    if (url.pathname === "/rest/v1/pipelines") return jsonResponse(pipelines[workspace] ? [pipelines[workspace]] : []);
    if (url.pathname === "/rest/v1/workspace_members") return jsonResponse(members[workspace] ?? []);
    if (url.pathname === "/rest/v1/profiles") {
      return jsonResponse([
        { id: "u2", full_name: "Lena Lorenz", email: "lena@demo.rivo" },
        { id: "u9", full_name: "Falsche Person", email: "falsch@demo.rivo" },
      ]);
    }
    return undefined;
  });
  restore = backend.restore;
  renderScreen(<LeadDetailScreen id="l1" />);
  return backend;
}
