// The screen's states: picking a file and its refusals, mapping columns, the running import with its
// cancellation, the result, the exports and the view of a member who may not write.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ToastProvider } from "../../ui/kit";
import { emulateScrollAreaHeight } from "../../ui/kit/tests/testUtils";
import { ImportExportScreen } from "./ImportExportScreen";
import type { ImportApi } from "./runImport";

configure({ asyncUtilTimeout: 5000 });
// Several presses and sheets per test: room on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

// jsdom's files have no arrayBuffer(); browsers and the web view do.
if (!Blob.prototype.arrayBuffer) {
  Blob.prototype.arrayBuffer = function (this: Blob) {
    return new Promise<ArrayBuffer>((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result as ArrayBuffer);
      reader.onerror = () => reject(reader.error);
      reader.readAsArrayBuffer(this);
    });
  };
}

const state = vi.hoisted(() => ({
  canWrite: true,
  // Every member of these tests may read the CRM (the read-only member too).
  canRead: true,
  workspace: { id: "w1", name: "Vertrieb Nord" } as { id: string; name: string } | null,
  api: null as ImportApi | null,
  createImportApi: vi.fn(),
  downloads: [] as { name: string; text: string }[],
  members: vi.fn(),
  pushRoute: vi.fn(),
  goBackOr: vi.fn(),
}));

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useActiveWorkspace: () => ({ activeWorkspace: state.workspace }),
  usePermission: (key: string) => (key === "crm.write" && state.canWrite) || (key === "crm.read" && state.canRead),
  fetchWorkspaceMembers: state.members,
}));
vi.mock("../../data/session", () => ({ useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }) }));
vi.mock("../../ui/app/routing", () => ({ goBackOr: state.goBackOr, pushRoute: state.pushRoute }));
vi.mock("../../ui/app/header/PageHeader", () => ({ PageHeader: ({ title }: { title: string }) => <h1>{title}</h1> }));
vi.mock("./importApi", () => ({ createImportApi: state.createImportApi }));
vi.mock("./downloadCsv", () => ({
  downloadCsv: async (name: string, text: string) => {
    state.downloads.push({ name, text });
    return `/home/u/Downloads/${name}`;
  },
}));
vi.mock("./exports", async (importOriginal) => ({
  ...(await importOriginal<typeof import("./exports")>()),
  exportCompanies: async () => ({ text: "\uFEFFUnternehmen\r\n", rows: 0, capped: true }),
  exportLeads: async (_ws: string, owner: (id: string | null) => string) => ({ text: owner("u1"), rows: 1, capped: false }),
}));

function fakeApi(): ImportApi {
  let next = 0;
  return {
    findCompany: async (record) => (record.company === "Alt" ? "old" : null),
    createCompany: async (record) => {
      if (record.company === "Kaputt") throw new Error("Du hast dafür keine Berechtigung.");
      return `c${(next += 1)}`;
    },
    contactExists: async () => false,
    createContact: async () => "p",
    createLead: async () => "l",
  };
}

let restoreHeight: () => void;
beforeEach(() => {
  restoreHeight = emulateScrollAreaHeight();
  Object.assign(state, { canWrite: true, canRead: true, workspace: { id: "w1", name: "Vertrieb Nord" }, downloads: [] });
  state.api = fakeApi();
  state.createImportApi.mockReset().mockImplementation(() => state.api);
  state.members.mockReset().mockResolvedValue([{ userId: "u1", fullName: "Anna Admin", email: null, roleKey: "admin" }]);
  state.pushRoute.mockReset();
});
afterEach(() => {
  cleanup();
  restoreHeight();
});

function renderScreen() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const invalidate = vi.spyOn(client, "invalidateQueries");
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <ImportExportScreen />
      </ToastProvider>
    </QueryClientProvider>,
  );
  return { invalidated: () => invalidate.mock.calls.map(([filters]) => filters?.queryKey) };
}

async function pick(text: string, name = "kunden.csv") {
  const input = screen.getByTestId("csv-file-input") as HTMLInputElement;
  const file = new File([text], name, { type: "text/csv" });
  fireEvent.change(input, { target: { files: [file] } });
  // Reading is asynchronous: wait for the mapping or the refusal.
  await waitFor(() => expect(screen.queryByRole("alert") ?? screen.queryByText("Spalten zuordnen")).not.toBeNull());
}

const FILE = "Firma;PLZ;Ort;E-Mail;Notiz\nAlt;1;Kiel;a@alt.de;x\n;2;Bremen;;\nNeu;3;Köln;n@neu.de;\nKaputt;4;;;\n";

describe("picking a file", () => {
  it.each([
    ["a header without data rows", "Firma;Ort\n", "Die Datei enthält keine Datenzeilen. Erste Zeile = Überschriften."],
    ["more than 2000 data rows", `Firma\n${"X\n".repeat(2001)}`, "Bitte höchstens 2000 Zeilen pro Datei importieren."],
  ])("refuses %s and stays", async (_name, text, message) => {
    renderScreen();
    await pick(text);
    expect(screen.getByRole("alert").textContent).toBe(message);
    expect(screen.getByRole("button", { name: "CSV-Datei auswählen" })).toBeTruthy();
  });

  it("maps the guessed columns, counts the records and follows a changed mapping", async () => {
    renderScreen();
    await pick(FILE);
    screen.getByText("kunden.csv: 4 Zeilen, 3 mit Unternehmen.");
    expect(screen.getByRole("button", { name: /^Unternehmen \*/ }).textContent).toContain("Spalte „Firma“");
    expect(screen.getByRole("button", { name: /^Website/ }).textContent).toContain("nicht übernehmen");
    expect(screen.getAllByTestId("preview-record").map((row) => row.textContent)).toEqual(["Alt · Kiela@alt.de", "Neu · Kölnn@neu.de", "Kaputt"]);

    // The company from the "Notiz" column: another count at once; then no company column at all.
    fireEvent.click(screen.getByRole("button", { name: /^Unternehmen \*/ }));
    const sheet = screen.getByRole("dialog", { name: "Spalte wählen" });
    fireEvent.click(within(sheet).getByRole("option", { name: "Notiz" }));
    screen.getByText("kunden.csv: 4 Zeilen, 1 mit Unternehmen.");
    fireEvent.click(screen.getByRole("button", { name: /^Unternehmen \*/ }));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Spalte wählen" })).getByRole("option", { name: "nicht übernehmen" }));
    screen.getByText("Bitte wähle unten die Spalte mit dem Unternehmensnamen.");
    expect((screen.getByRole("button", { name: "Import starten (0)" }) as HTMLButtonElement).disabled).toBe(true);

    fireEvent.click(screen.getByRole("button", { name: "Andere Datei" }));
    screen.getByRole("button", { name: "CSV-Datei auswählen" });
  });

  it("names the columns that no field takes before the import starts, and follows the mapping", async () => {
    renderScreen();
    await pick(FILE);
    screen.getByText("Nicht übernommen: „PLZ“, „Notiz“");
    fireEvent.click(screen.getByRole("button", { name: /^Website/ }));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Spalte wählen" })).getByRole("option", { name: "Notiz" }));
    screen.getByText("Nicht übernommen: „PLZ“");
  });

  it("names empty headers by their column", async () => {
    renderScreen();
    await pick("Firma;;Ort\nA;b;c\n");
    fireEvent.click(screen.getByRole("button", { name: /^Ort/ }));
    within(screen.getByRole("dialog", { name: "Spalte wählen" })).getByRole("option", { name: "Spalte 2" });
  });
});

describe("the import", () => {
  it("runs with the workspace and user, refreshes the CRM and lists the result", async () => {
    const { invalidated } = renderScreen();
    await pick(FILE);
    fireEvent.click(screen.getByRole("button", { name: "Import starten (3)" }));
    await screen.findByText("Import abgeschlossen");
    expect(state.createImportApi).toHaveBeenCalledWith("w1", "u1");
    for (const line of [
      "1 Unternehmen neu angelegt",
      "1 Unternehmen waren schon vorhanden",
      "2 Ansprechpartner angelegt",
      "1 Leads angelegt",
      "1 Zeilen konnten nicht übernommen werden:",
      "Zeile 5 (Kaputt): Du hast dafür keine Berechtigung.",
    ]) {
      screen.getByText(line);
    }
    expect(invalidated()).toEqual(expect.arrayContaining([["crm"], ["briefing"]]));

    fireEvent.click(screen.getByRole("button", { name: "Fehlerliste als CSV sichern" }));
    await screen.findByText(/^Fehlerliste gesichert:/);
    expect(state.downloads[0]?.name).toMatch(/^RIVO-Importfehler-Vertrieb Nord-\d{4}-\d{2}-\d{2}\.csv$/);
    expect(state.downloads[0]?.text).toBe("\uFEFFZeile;Unternehmen;Fehler\r\n5;Kaputt;Du hast dafür keine Berechtigung.\r\n");

    fireEvent.click(screen.getByRole("button", { name: "Zum CRM" }));
    expect(state.pushRoute).toHaveBeenCalledWith("/(app)/(tabs)/crm");
  });

  it("shows progress and stops when cancelled", async () => {
    const gate: (() => void)[] = [];
    const api = fakeApi();
    state.api = { ...api, findCompany: (record) => new Promise((resolve) => gate.push(() => resolve(api.findCompany(record)))) };
    renderScreen();
    await pick(FILE);
    fireEvent.click(screen.getByRole("checkbox", { name: "Für neue Unternehmen direkt einen Lead anlegen" }));
    fireEvent.click(screen.getByRole("button", { name: "Import starten (3)" }));
    await screen.findByText("Importiere … 0 von 3");
    await waitFor(() => expect(gate).toHaveLength(1));
    fireEvent.click(screen.getByRole("button", { name: "Import abbrechen" }));
    await act(async () => gate.shift()?.());
    await screen.findByText("Import abgebrochen");
    screen.getByText("1 von 3 Zeilen verarbeitet, die übrigen nicht.");
    // Leads were switched off: no lead line.
    expect(screen.queryByText(/Leads angelegt/)).toBeNull();
  });

  it("does not start without an active workspace", async () => {
    state.workspace = null;
    renderScreen();
    await pick(FILE);
    const start = screen.getByRole("button", { name: "Import starten (3)" }) as HTMLButtonElement;
    expect(start.disabled).toBe(true);
    fireEvent.click(start);
    expect(state.createImportApi).not.toHaveBeenCalled();
    screen.getByText("Bitte Workspace wählen");
  });
});

describe("the exports", () => {
  it("save the file, say where, and say when the cap cut it", async () => {
    renderScreen();
    fireEvent.click(screen.getByRole("button", { name: "Unternehmen" }));
    await screen.findByText(/^Unternehmen exportiert: \/home\/u\/Downloads\/RIVO-Unternehmen-Vertrieb Nord-.*\.csv – nur die ersten 20000 Zeilen/);
    screen.getByText("Der Export „Unternehmen“ enthält nur die ersten 20000 Zeilen; weitere Einträge sind nicht in der Datei.");
  });

  it("write the leads' owners from the member list, and fail clearly without it", async () => {
    renderScreen();
    fireEvent.click(screen.getByRole("button", { name: "Leads" }));
    await screen.findByText(/^Leads exportiert:/);
    expect(state.downloads.at(-1)?.text).toBe("Anna Admin");

    cleanup();
    state.members.mockRejectedValue(new Error("network"));
    renderScreen();
    fireEvent.click(screen.getByRole("button", { name: "Leads" }));
    expect((await screen.findByRole("alert")).textContent).toBe(
      "Der Export ist fehlgeschlagen: Die Mitglieder des Arbeitsbereichs konnten nicht gelesen werden. Bitte erneut versuchen.",
    );
  });

  it("do nothing without an active workspace", () => {
    state.workspace = null;
    renderScreen();
    expect((screen.getByRole("button", { name: "Kontakte" }) as HTMLButtonElement).disabled).toBe(true);
    screen.getByText("Bitte Workspace wählen");
  });
});

it("shows a member who may not write no import, but the export", () => {
  state.canWrite = false;
  renderScreen();
  screen.getByText("Keine Berechtigung");
  screen.getByText("Importieren dürfen nur Mitglieder, die im CRM schreiben dürfen.");
  expect(screen.queryByRole("button", { name: "CSV-Datei auswählen" })).toBeNull();
  screen.getByRole("button", { name: "Kontakte" });
});

it("offers a member who may not read the CRM no export, and says why", () => {
  Object.assign(state, { canWrite: false, canRead: false });
  renderScreen();
  screen.getByText("Du hast dafür keine Berechtigung.");
  for (const kind of ["Unternehmen", "Kontakte", "Leads"]) expect(screen.queryByRole("button", { name: kind })).toBeNull();
});
