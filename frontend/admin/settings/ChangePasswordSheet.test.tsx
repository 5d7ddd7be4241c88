import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ToastProvider } from "../../ui/kit";
import { ChangePasswordSheet } from "./ChangePasswordSheet";
import { checkNewPassword } from "./passwordRules";

const auth = vi.hoisted(() => ({
  updatePassword: vi.fn<(password: string) => Promise<void>>(),
  signInWithPassword: vi.fn<(email: string, password: string) => Promise<void>>(),
}));
vi.mock("../../data/auth", () => auth);
vi.mock("../../data/session", () => ({ useAuthSession: () => ({ session: { user: { id: "u1", email: "anna@demo.rivo" } } }) }));

const onClose = vi.fn();

beforeEach(() => {
  auth.updatePassword.mockReset();
  auth.signInWithPassword.mockReset().mockResolvedValue(undefined);
  onClose.mockReset();
});
afterEach(cleanup);

function renderSheet() {
  const client = new QueryClient({ defaultOptions: { mutations: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <ChangePasswordSheet onClose={onClose} />
      </ToastProvider>
    </QueryClientProvider>,
  );
}

function type(label: string, value: string) {
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
}

const save = () => screen.getByRole("button", { name: "Speichern" });

describe("checkNewPassword", () => {
  it.each([
    { password: "", repeat: "", tooShort: false, mismatch: false, valid: false },
    { password: "1234567", repeat: "", tooShort: true, mismatch: false, valid: false },
    { password: "1234567", repeat: "1234567", tooShort: true, mismatch: false, valid: false },
    { password: "12345678", repeat: "", tooShort: false, mismatch: false, valid: false },
    { password: "12345678", repeat: "1234567", tooShort: false, mismatch: true, valid: false },
    { password: "12345678", repeat: "12345678", tooShort: false, mismatch: false, valid: true },
    // Eight characters, even where some take two UTF-16 units.
    { password: "äöü😀😀😀xy", repeat: "äöü😀😀😀xy", tooShort: false, mismatch: false, valid: true },
  ])("$password / $repeat", ({ password, repeat, tooShort, mismatch, valid }) => {
    const check = checkNewPassword(password, repeat);
    expect(check.newPasswordError).toBe(tooShort ? "Mindestens 8 Zeichen." : null);
    expect(check.repeatError).toBe(mismatch ? "Die Passwörter stimmen nicht überein." : null);
    expect(check.isValid).toBe(valid);
  });
});

describe("ChangePasswordSheet", () => {
  it("shows three masked fields and starts with saving disabled", () => {
    renderSheet();
    expect(screen.getByRole("heading", { name: "Passwort ändern" })).toBeInTheDocument();
    expect(screen.getByLabelText("Aktuelles Passwort")).toHaveAttribute("type", "password");
    expect(screen.getByLabelText("Neues Passwort")).toHaveAttribute("type", "password");
    expect(screen.getByLabelText("Neues Passwort wiederholen")).toHaveAttribute("type", "password");
    expect(save()).toBeDisabled();
  });

  it("with 7 characters shows the minimum length and keeps saving disabled; an empty repeat shows no mismatch", () => {
    renderSheet();
    type("Neues Passwort", "1234567");
    expect(screen.getByText("Mindestens 8 Zeichen.")).toBeInTheDocument();
    expect(screen.queryByText("Die Passwörter stimmen nicht überein.")).toBeNull();
    expect(save()).toBeDisabled();
  });

  it("shows the mismatch while the repeat differs, and enables saving once both agree and the current password is given", () => {
    renderSheet();
    type("Neues Passwort", "sicher-genug");
    type("Neues Passwort wiederholen", "sicher");
    expect(screen.getByText("Die Passwörter stimmen nicht überein.")).toBeInTheDocument();
    expect(save()).toBeDisabled();
    type("Neues Passwort wiederholen", "sicher-genug");
    expect(screen.queryByText("Die Passwörter stimmen nicht überein.")).toBeNull();
    expect(save()).toBeDisabled();
    type("Aktuelles Passwort", "altes-passwort");
    expect(save()).toBeEnabled();
  });

  it("confirms the current password, saves the new one, shows the success toast and closes", async () => {
    auth.updatePassword.mockResolvedValue(undefined);
    renderSheet();
    type("Aktuelles Passwort", "altes-passwort");
    type("Neues Passwort", "sicher-genug");
    type("Neues Passwort wiederholen", "sicher-genug");
    fireEvent.click(save());
    expect(await screen.findByText("Passwort geändert.")).toBeInTheDocument();
    expect(auth.signInWithPassword).toHaveBeenCalledWith("anna@demo.rivo", "altes-passwort");
    expect(auth.updatePassword).toHaveBeenCalledWith("sicher-genug");
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("refuses a wrong current password without changing anything", async () => {
    auth.signInWithPassword.mockRejectedValue(new Error("Invalid login credentials"));
    renderSheet();
    type("Aktuelles Passwort", "falsch");
    type("Neues Passwort", "sicher-genug");
    type("Neues Passwort wiederholen", "sicher-genug");
    fireEvent.click(save());
    expect(await screen.findByRole("alert")).toHaveTextContent("Das aktuelle Passwort ist falsch.");
    expect(auth.updatePassword).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
  });

  it.each([
    ["Password update requires reauthentication", "Aus Sicherheitsgründen bitte einmal ab- und wieder anmelden, dann erneut versuchen."],
    ["New password should be different from the old password", "Das neue Passwort muss sich vom bisherigen unterscheiden."],
    ["Failed to fetch", "Keine Verbindung zum Server. Bitte prüfe deine Internetverbindung."],
  ])("on %j shows the German error in the sheet and keeps the fields", async (message, text) => {
    auth.updatePassword.mockRejectedValue(new Error(message));
    renderSheet();
    type("Aktuelles Passwort", "altes-passwort");
    type("Neues Passwort", "sicher-genug");
    type("Neues Passwort wiederholen", "sicher-genug");
    fireEvent.click(save());
    expect(await screen.findByRole("alert")).toHaveTextContent(text);
    expect(screen.getByLabelText("Neues Passwort")).toHaveValue("sicher-genug");
    expect(screen.getByLabelText("Neues Passwort wiederholen")).toHaveValue("sicher-genug");
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.queryByText("Passwort geändert.")).toBeNull();
    await waitFor(() => expect(save()).toBeEnabled());
  });

  it("does not save twice while a save runs", async () => {
    let finish: () => void = () => {};
    auth.updatePassword.mockReturnValue(new Promise<void>((done) => (finish = done)));
    renderSheet();
    type("Aktuelles Passwort", "altes-passwort");
    type("Neues Passwort", "sicher-genug");
    type("Neues Passwort wiederholen", "sicher-genug");
    fireEvent.click(save());
    await waitFor(() => expect(save()).toBeDisabled());
    fireEvent.click(save());
    fireEvent.keyDown(screen.getByLabelText("Neues Passwort wiederholen"), { key: "Enter" });
    finish();
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(auth.updatePassword).toHaveBeenCalledTimes(1);
  });

  it("closes through Abbrechen without saving", () => {
    renderSheet();
    fireEvent.click(screen.getByRole("button", { name: "Abbrechen" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(auth.updatePassword).not.toHaveBeenCalled();
  });
});
