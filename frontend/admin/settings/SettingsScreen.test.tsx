import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LEGAL_LINKS } from "../../auth";
import { ToastProvider } from "../../ui/kit";
import { THEME_STORAGE_KEY, useThemeStore } from "../../ui/theme";
import { SettingsScreen } from "./SettingsScreen";

const state = vi.hoisted(() => ({
  email: "anna@demo.rivo" as string | undefined,
  selection: "w1" as string | null,
  organization: "BELURA Demo GmbH" as string | null,
  signOutPending: false,
  version: "1.0.0" as string | undefined,
  signOut: vi.fn(),
  goBackOr: vi.fn(),
  openExternal: vi.fn<(url: string) => Promise<void>>(),
}));

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useActiveWorkspace: () => ({
    data: { organization: state.organization === null ? null : { id: "o1", name: state.organization } },
    selectedWorkspaceId: state.selection,
    activeWorkspace: state.selection && state.selection !== "ALL" ? { id: state.selection, name: "Vertrieb Nord" } : null,
  }),
  useSignOut: () => ({ mutate: state.signOut, isPending: state.signOutPending }),
}));
vi.mock("../../data/session", () => ({
  useAuthSession: () => ({ session: { user: { id: "u1", email: state.email } }, isLoading: false }),
}));
vi.mock("../../ui/app/routing", () => ({ goBackOr: state.goBackOr }));
vi.mock("../../ui/app/desktop/openExternal", () => ({ openExternal: state.openExternal }));
vi.mock("../../ui/appVersion", () => ({
  get appVersion() {
    return state.version;
  },
}));

beforeEach(() => {
  Object.assign(state, { email: "anna@demo.rivo", selection: "w1", organization: "BELURA Demo GmbH", signOutPending: false, version: "1.0.0" });
  state.signOut.mockReset();
  state.goBackOr.mockReset();
  state.openExternal.mockReset().mockResolvedValue(undefined);
  localStorage.clear();
  act(() => useThemeStore.setState({ mode: "system" }));
});
afterEach(cleanup);

function renderScreen() {
  const client = new QueryClient();
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <SettingsScreen />
      </ToastProvider>
    </QueryClientProvider>,
  );
}

const row = (label: string) => screen.getByRole("group", { name: new RegExp(`^${label}: `) });

describe("SettingsScreen", () => {
  it("shows the header with its subtitle and goes back to Mehr", () => {
    renderScreen();
    expect(screen.getByRole("heading", { name: "Einstellungen" })).toBeInTheDocument();
    expect(screen.getByText("Konto und Darstellung")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Zurück" }));
    expect(state.goBackOr).toHaveBeenCalledWith("/(app)/(tabs)/mehr");
  });

  it.each([
    { selection: "w1", workspace: "Vertrieb Nord" },
    { selection: "ALL", workspace: "Alle" },
    { selection: null, workspace: "Alle" },
  ])("account card under selection $selection shows the workspace $workspace", ({ selection, workspace }) => {
    state.selection = selection;
    renderScreen();
    expect(row("E-Mail")).toHaveAccessibleName("E-Mail: anna@demo.rivo");
    expect(row("Organisation")).toHaveAccessibleName("Organisation: BELURA Demo GmbH");
    expect(row("Workspace")).toHaveAccessibleName(`Workspace: ${workspace}`);
    expect(screen.getByText("Angemeldet")).toBeInTheDocument();
    expect(screen.getByRole("img", { name: "anna@demo.rivo" })).toBeInTheDocument();
  });

  it("shows dashes without an e-mail or an organization", () => {
    state.email = undefined;
    state.organization = null;
    renderScreen();
    expect(row("E-Mail")).toHaveAccessibleName("E-Mail: —");
    expect(row("Organisation")).toHaveAccessibleName("Organisation: —");
    expect(screen.getAllByText("—")).toHaveLength(3);
  });

  it.each([
    ["Dunkel", "dark"],
    ["Hell", "light"],
    ["System", "system"],
  ] as const)("choosing %s stores the mode %s at once", (label, mode) => {
    if (mode === "system") act(() => useThemeStore.setState({ mode: "dark" }));
    renderScreen();
    const control = screen.getByRole("group", { name: "" });
    expect(within(control).getAllByRole("button").map((b) => b.textContent)).toEqual(["System", "Hell", "Dunkel"]);
    fireEvent.click(within(control).getByRole("button", { name: label }));
    expect(useThemeStore.getState().mode).toBe(mode);
    expect(JSON.parse(localStorage.getItem(THEME_STORAGE_KEY)!)).toEqual({ state: { mode }, version: 0 });
    expect(within(control).getByRole("button", { name: label })).toHaveAttribute("aria-pressed", "true");
  });

  it("opens the legal pages through the external opener, and reports a refusal", async () => {
    state.openExternal.mockRejectedValueOnce(new Error("refused"));
    renderScreen();
    fireEvent.click(screen.getByRole("link", { name: "Impressum" }));
    fireEvent.click(screen.getByRole("link", { name: "Datenschutzerklärung" }));
    expect(state.openExternal.mock.calls).toEqual([[LEGAL_LINKS.imprint], [LEGAL_LINKS.privacy]]);
    expect(await screen.findByRole("alert")).toHaveTextContent(`Impressum konnte nicht geöffnet werden: ${LEGAL_LINKS.imprint}`);
  });

  it("opens the password sheet and closes it again", () => {
    renderScreen();
    expect(screen.queryByLabelText("Neues Passwort")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Passwort ändern" }));
    expect(screen.getByLabelText("Neues Passwort")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Abbrechen" }));
    expect(screen.queryByLabelText("Neues Passwort")).toBeNull();
  });

  it("signs out through the sign-out mutation and shows it busy while it runs", () => {
    renderScreen();
    fireEvent.click(screen.getByRole("button", { name: "Abmelden" }));
    expect(state.signOut).toHaveBeenCalledTimes(1);
    cleanup();
    state.signOutPending = true;
    renderScreen();
    expect(screen.getByRole("button", { name: "Abmelden" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Abmelden" })).toHaveAttribute("aria-busy", "true");
  });

  it("offers the account deletion only with an e-mail address, with the typed word and the password", async () => {
    renderScreen();
    fireEvent.click(screen.getByRole("button", { name: "Konto löschen" }));
    const sheet = screen.getByRole("dialog", { name: "Konto endgültig löschen?" });
    const submit = within(sheet).getByRole("button", { name: "Konto löschen" });
    expect(submit).toBeDisabled();
    fireEvent.change(within(sheet).getByLabelText("Zur Bestätigung LÖSCHEN eingeben"), { target: { value: "  löschen " } });
    expect(submit).toBeDisabled();
    fireEvent.change(within(sheet).getByLabelText("Passwort"), { target: { value: "geheim" } });
    expect(submit).toBeEnabled();
    fireEvent.change(within(sheet).getByLabelText("Zur Bestätigung LÖSCHEN eingeben"), { target: { value: "LOESCHEN" } });
    expect(submit).toBeDisabled();
    fireEvent.click(within(sheet).getByRole("button", { name: "Abbrechen" }));
    fireEvent.click(screen.getByRole("button", { name: "Konto löschen" }));
    expect(screen.getByLabelText("Zur Bestätigung LÖSCHEN eingeben")).toHaveValue("");
    cleanup();
    state.email = undefined;
    renderScreen();
    expect(screen.queryByRole("button", { name: "Konto löschen" })).toBeNull();
  });

  it.each([
    ["1.0.0", "RIVO Version 1.0.0"],
    [undefined, null],
  ])("version %s gives the line %s", (version, line) => {
    state.version = version;
    renderScreen();
    if (line) expect(screen.getByText(line)).toBeInTheDocument();
    else expect(screen.queryByText(/RIVO Version/)).toBeNull();
  });
});
