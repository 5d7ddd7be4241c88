import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setActiveNavigator } from "../../ui/app/routing";
import { ToastProvider } from "../../ui/kit";
import { emulateScrollAreaHeight, pressKey } from "../../ui/kit/tests/testUtils";
import { expectToast } from "../../ui/kit/tests/toastTesting";
import { canCreateTask, CreateTaskFlow, createTaskParams } from "./CreateTaskFlow";
import * as api from "./taskApi";

vi.mock("../../data/session", () => ({
  useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }),
}));
vi.mock("../../data/members", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data/members")>()),
  useWorkspaceMembers: () => ({
    data: [
      { userId: "u1", fullName: "Anna Albrecht", email: "anna@x.test", roleKey: "admin" },
      { userId: "u2", fullName: "Ben Bauer", email: "ben@x.test", roleKey: "sales" },
      // Anna holds a second role in the workspace: a row of its own.
      { userId: "u1", fullName: "Anna Albrecht", email: "anna@x.test", roleKey: "sales" },
    ],
  }),
}));

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  setActiveNavigator(null);
});

const NOW = new Date(2026, 11, 16, 8, 0);
const base = { workspaceId: "w1", title: "Anrufen", description: "", dueText: "", priority: "MEDIUM" as const, companyId: null, ownerId: "u1" };

describe("createTaskParams", () => {
  it.each([
    { input: base, expected: { p_workspace_id: "w1", p_title: "Anrufen", p_priority: "MEDIUM", p_primary_owner_id: "u1" } },
    {
      input: { ...base, title: "  Anrufen ", description: "  Notiz ", dueText: "morgen", priority: "HIGH" as const, companyId: "c1", ownerId: null },
      expected: {
        p_workspace_id: "w1",
        p_title: "Anrufen",
        p_description: "Notiz",
        p_due_at: new Date(2026, 11, 17, 12, 0).toISOString(),
        p_priority: "HIGH",
        p_company_id: "c1",
      },
    },
    { input: { ...base, description: "   " }, expected: { p_workspace_id: "w1", p_title: "Anrufen", p_priority: "MEDIUM", p_primary_owner_id: "u1" } },
  ])("$input.title / $input.dueText", ({ input, expected }) => {
    const params = createTaskParams(input, NOW);
    expect(JSON.parse(JSON.stringify(params))).toEqual(expected);
  });
});

describe("canCreateTask", () => {
  it.each([
    ["Anrufen", "", true],
    ["   ", "", false],
    ["", "", false],
    ["Anrufen", "morgen", true],
    ["Anrufen", "15.10.2026", true],
    ["Anrufen", "irgendwann", false],
    ["Anrufen", "31.04.", false],
  ])("title %j, due %j → %s", (title, due, expected) => {
    expect(canCreateTask(title, due)).toBe(expected);
  });
});

function renderFlow() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const onDone = vi.fn();
  const onCancel = vi.fn();
  const navigate = vi.fn();
  setActiveNavigator({ navigate } as never);
  // Callers hand new callbacks on every render of their own.
  const tree = (shown = true) => (
    <QueryClientProvider client={client}>
      <ToastProvider>{shown && <CreateTaskFlow workspaceId="w1" onDone={() => onDone()} onCancel={() => onCancel()} />}</ToastProvider>
    </QueryClientProvider>
  );
  const { rerender } = render(tree());
  const submit = () => screen.getAllByRole("button", { name: "Aufgabe anlegen" }).at(-1)!;
  return { client, onDone, onCancel, navigate, submit, renderAgain: () => rerender(tree()), leave: () => rerender(tree(false)) };
}

/** A create call that answers when the test says so. */
function pendingCreate() {
  let settle: { resolve: (id: string) => void; reject: (error: Error) => void } = { resolve: () => {}, reject: () => {} };
  const create = vi.spyOn(api, "createTask").mockImplementation(() => new Promise<string>((resolve, reject) => (settle = { resolve, reject })));
  // The mutation calls its function a few promise turns after the press.
  const started = () => waitFor(() => expect(create).toHaveBeenCalled());
  return {
    create,
    succeed: async (id: string) => {
      await started();
      await act(async () => settle.resolve(id));
    },
    fail: async (message: string) => {
      await started();
      await act(async () => settle.reject(new Error(message)));
    },
  };
}

describe("CreateTaskFlow", () => {
  it("preselects MEDIUM and the signed-in user, and keeps creating disabled until a title is there", () => {
    const { submit } = renderFlow();
    expect(screen.getByRole("button", { name: "Priorität: Mittel" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Zuständig: Anna Albrecht" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Unternehmen verknüpfen (optional)" })).toBeInTheDocument();
    expect(submit()).toBeDisabled();
    fireEvent.change(screen.getByLabelText("Titel"), { target: { value: "   " } });
    expect(submit()).toBeDisabled();
    fireEvent.change(screen.getByLabelText("Titel"), { target: { value: "Anrufen" } });
    expect(submit()).toBeEnabled();
  });

  it("takes no longer title or description than the backend stores", () => {
    renderFlow();
    expect(screen.getByLabelText("Titel")).toHaveAttribute("maxlength", "500");
    expect(screen.getByLabelText("Beschreibung (optional)")).toHaveAttribute("maxlength", "50000");
  });

  it("shows the date hint for an unreadable due text and refuses to create", () => {
    const { submit } = renderFlow();
    fireEvent.change(screen.getByLabelText("Titel"), { target: { value: "Anrufen" } });
    fireEvent.change(screen.getByLabelText("Fällig am (optional)"), { target: { value: "irgendwann" } });
    expect(screen.getByText("Datum nicht erkannt – z. B. 15.10.2026, morgen oder Freitag.")).toBeInTheDocument();
    expect(submit()).toBeDisabled();
  });

  it("creates, refreshes the workspace's task lists, calls onDone and opens the new task", async () => {
    const create = vi.spyOn(api, "createTask").mockResolvedValue("t-new");
    const { client, onDone, onCancel, navigate, submit } = renderFlow();
    const invalidate = vi.spyOn(client, "invalidateQueries");
    fireEvent.change(screen.getByLabelText("Titel"), { target: { value: " Anrufen " } });
    fireEvent.click(submit());
    await waitFor(() => expect(navigate).toHaveBeenCalledWith("/aufgaben/t-new"));
    expect(create.mock.calls[0]![0]).toEqual({
      p_workspace_id: "w1",
      p_title: "Anrufen",
      p_description: undefined,
      p_due_at: undefined,
      p_priority: "MEDIUM",
      p_company_id: undefined,
      p_primary_owner_id: "u1",
    });
    expect(invalidate.mock.calls.map((c) => c[0]?.queryKey)).toEqual([["tasks", "w1"]]);
    expect(onDone).toHaveBeenCalledTimes(1);
    expect(onCancel).not.toHaveBeenCalled();
  });

  it.each([
    ["Etwas ist schiefgelaufen. Bitte versuche es erneut.", "Etwas ist schiefgelaufen. Bitte versuche es erneut."],
    ["", "Unbekannter Fehler."],
  ])("a failure %j shows %j in the sheet and keeps the input", async (message, shown) => {
    vi.spyOn(api, "createTask").mockRejectedValue(new Error(message));
    const { onDone, navigate, submit } = renderFlow();
    fireEvent.change(screen.getByLabelText("Titel"), { target: { value: "Anrufen" } });
    fireEvent.click(submit());
    expect(await screen.findByRole("alert")).toHaveTextContent(shown);
    expect(screen.getByLabelText("Titel")).toHaveValue("Anrufen");
    expect(onDone).not.toHaveBeenCalled();
    expect(navigate).not.toHaveBeenCalled();
  });

  it("a double click and Enter while the save runs create one task", async () => {
    const { create, succeed } = pendingCreate();
    const { onDone, navigate, submit } = renderFlow();
    fireEvent.change(screen.getByLabelText("Titel"), { target: { value: "Anrufen" } });
    act(() => {
      submit().click();
      submit().click();
    });
    fireEvent.keyDown(screen.getByLabelText("Titel"), { key: "Enter" });
    await succeed("t-1");
    expect(create).toHaveBeenCalledTimes(1);
    expect(onDone).toHaveBeenCalledTimes(1);
    expect(navigate).toHaveBeenCalledWith("/aufgaben/t-1");
  });

  it("stays open through Escape while the save runs and shows its failure with the input kept", async () => {
    const { fail } = pendingCreate();
    const { onCancel, submit } = renderFlow();
    fireEvent.change(screen.getByLabelText("Titel"), { target: { value: "Anrufen" } });
    fireEvent.click(submit());
    pressKey("Escape");
    fireEvent.click(screen.getByRole("button", { name: "Abbrechen" }));
    expect(onCancel).not.toHaveBeenCalled();
    await fail("Etwas ist schiefgelaufen. Bitte versuche es erneut.");
    expect(screen.getByRole("alert")).toHaveTextContent("Etwas ist schiefgelaufen. Bitte versuche es erneut.");
    expect(screen.getByLabelText("Titel")).toHaveValue("Anrufen");
  });

  it.each([
    { outcome: "success", toast: "Aufgabe „Anrufen“ angelegt.", tone: "success" as const },
    { outcome: "failure", toast: "Keine Verbindung zum Server. Bitte prüfe deine Internetverbindung.", tone: "danger" as const },
  ])("tells the $outcome of a save that answers after the flow left the screen", async ({ outcome, toast, tone }) => {
    const { succeed, fail } = pendingCreate();
    const { onDone, navigate, submit, leave } = renderFlow();
    fireEvent.change(screen.getByLabelText("Titel"), { target: { value: "Anrufen" } });
    fireEvent.click(submit());
    leave();
    if (outcome === "success") await succeed("t-2");
    else await fail("Keine Verbindung zum Server. Bitte prüfe deine Internetverbindung.");
    const shown = await expectToast(toast, tone);
    expect(onDone).not.toHaveBeenCalled();
    expect(navigate).not.toHaveBeenCalled();
    if (outcome === "success") {
      fireEvent.click(within(shown).getByRole("button", { name: "Ansehen" }));
      expect(navigate).toHaveBeenCalledWith("/aufgaben/t-2");
    }
  });

  it("Abbrechen calls onCancel", () => {
    const { onCancel } = renderFlow();
    fireEvent.click(screen.getByRole("button", { name: "Abbrechen" }));
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it("the owner sheet lists a member with two roles once, marked once", () => {
    const undoLayout = emulateScrollAreaHeight();
    renderFlow();
    fireEvent.click(screen.getByRole("button", { name: "Zuständig: Anna Albrecht" }));
    const sheet = screen.getByRole("dialog", { name: "Zuständige Person wählen" });
    expect(within(sheet).getAllByText(/^(Anna Albrecht|Ben Bauer)$/).map((row) => row.textContent)).toEqual(["Anna Albrecht", "Ben Bauer"]);
    expect(within(sheet).getAllByRole("option", { selected: true })).toHaveLength(1);
    undoLayout();
  });

  it("the owner sheet's reset row clears the owner", () => {
    renderFlow();
    fireEvent.click(screen.getByRole("button", { name: "Zuständig: Anna Albrecht" }));
    fireEvent.click(screen.getByText("Niemandem zugewiesen"));
    expect(screen.getByRole("button", { name: "Zuständig: Niemandem zugewiesen" })).toBeInTheDocument();
  });

  it("searches companies once per text, however often its holder renders again", async () => {
    const search = vi
      .spyOn(api, "fetchCompanies")
      .mockResolvedValue([{ id: "c1", name: "Hansa Sportpark", city: "Kiel", league: null, company_type: null, status: null }]);
    const undoLayout = emulateScrollAreaHeight();
    const { renderAgain } = renderFlow();
    fireEvent.click(screen.getByRole("button", { name: "Unternehmen verknüpfen (optional)" }));
    await screen.findByText("Hansa Sportpark");
    renderAgain();
    renderAgain();
    expect(await screen.findByText("Hansa Sportpark")).toBeInTheDocument();
    expect(search.mock.calls).toEqual([[{ workspaceId: "w1", page: 0, search: undefined }]]);
    fireEvent.click(screen.getByText("Hansa Sportpark"));
    expect(screen.getByRole("button", { name: "Unternehmen: Hansa Sportpark" })).toBeInTheDocument();
    undoLayout();
  });
});
