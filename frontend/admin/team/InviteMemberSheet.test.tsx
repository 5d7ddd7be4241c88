import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emulateScrollAreaHeight } from "../../ui/kit/tests/testUtils";
import { invitationBody, invitationMailto } from "./invitationTexts";
import { InviteMemberSheet } from "./InviteMemberSheet";
import { json, renderWithProviders, ROLES, rpcCalls, stubBackend, WORKSPACES } from "./testing";

const state = vi.hoisted(() => ({ openExternal: vi.fn<(url: string) => Promise<void>>() }));
vi.mock("../../ui/app/desktop/openExternal", () => ({ openExternal: state.openExternal }));

let restoreHeight: () => void;
let writeText: ReturnType<typeof vi.fn<(text: string) => Promise<void>>>;
beforeEach(() => {
  restoreHeight = emulateScrollAreaHeight();
  state.openExternal.mockReset().mockResolvedValue(undefined);
  writeText = vi.fn<(text: string) => Promise<void>>().mockResolvedValue(undefined);
  Object.defineProperty(navigator, "clipboard", { configurable: true, value: { writeText } });
});
const execCommand = document.execCommand;
afterEach(() => {
  cleanup();
  restoreHeight();
  document.execCommand = execCommand;
});

const props = { onDone: vi.fn(), onClose: vi.fn() };
function open(answer = () => json({ ok: true, token: " ABCDE-FGHJK ", email_sent: true })) {
  props.onDone.mockReset();
  props.onClose.mockReset();
  const sent = stubBackend(({ url }) => (url.pathname.endsWith("/rpc/create_invitation") ? answer() : undefined));
  renderWithProviders(
    <InviteMemberSheet
      visible
      organizationId="o1"
      roles={ROLES}
      workspaces={WORKSPACES}
      organizationName="BELURA Demo GmbH"
      inviterEmail="anna@demo.rivo"
      {...props}
    />,
  );
  return sent;
}

const sheet = () => screen.getByRole("dialog", { name: "Mitarbeiter einladen" });
const sendButton = () => within(sheet()).getByRole("button", { name: "Einladung senden" });

function chooseRole(label: string) {
  fireEvent.click(within(sheet()).getByRole("button", { name: /^Rolle: / }));
  const picker = screen.getByRole("dialog", { name: "Rolle wählen" });
  fireEvent.click(within(picker).getByText(label));
}

async function fillAndSend() {
  fireEvent.change(within(sheet()).getByLabelText("E-Mail"), { target: { value: "  neu@demo.rivo " } });
  fireEvent.change(within(sheet()).getByLabelText("Name (optional)"), { target: { value: " Jana " } });
  chooseRole("Vertrieb");
  fireEvent.click(within(sheet()).getByRole("checkbox", { name: "Vertrieb Süd" }));
  fireEvent.click(within(sheet()).getByRole("checkbox", { name: /Vertrieb Nord/ }));
  fireEvent.click(sendButton());
  await within(sheet()).findByText("Einladung erstellt");
}

// Whole screens over the real data functions: slower than a unit on a busy machine.
describe("InviteMemberSheet", { timeout: 15_000 }, () => {
  it("sends only with an e-mail and a role; the role picker lists roles by rank and its clear row changes nothing", () => {
    open();
    expect(sendButton()).toBeDisabled();
    fireEvent.change(within(sheet()).getByLabelText("E-Mail"), { target: { value: "   " } });
    chooseRole("Vertrieb");
    expect(sendButton()).toBeDisabled();
    fireEvent.change(within(sheet()).getByLabelText("E-Mail"), { target: { value: "kein-at-zeichen" } });
    expect(sendButton()).toBeEnabled();
    fireEvent.click(within(sheet()).getByRole("button", { name: "Rolle: Vertrieb" }));
    const picker = screen.getByRole("dialog", { name: "Rolle wählen" });
    expect(within(picker).getAllByRole("option").map((b) => [b.textContent?.trim(), b.getAttribute("aria-selected")])).toEqual([
      ["—", "false"],
      ["Lesezugriff", "false"],
      ["Vertrieb", "true"],
      ["Administrator", "false"],
      ["Inhaber", "false"],
    ]);
    fireEvent.click(within(picker).getByText("—"));
    expect(screen.queryByRole("dialog", { name: "Rolle wählen" })).toBeNull();
    expect(within(sheet()).getByRole("button", { name: "Rolle: Vertrieb" })).toBeInTheDocument();
  });

  it("sends the trimmed address and name, the role and the workspaces in selection order, then shows the code once", async () => {
    const sent = open();
    await fillAndSend();
    expect(rpcCalls(sent, "create_invitation")).toEqual([
      {
        _email: "neu@demo.rivo",
        _full_name: "Jana",
        _org_role_key: "sales",
        _workspace_roles: [
          { workspace_id: "w2", role_key: "sales" },
          { workspace_id: "w1", role_key: "sales" },
        ],
      },
    ]);
    expect(within(sheet()).getByText(/Die Einladung geht automatisch per E-Mail an neu@demo.rivo\./)).toBeInTheDocument();
    expect(within(sheet()).getByTestId("invitation-code").textContent).toBe(" ABCDE-FGHJK ");
  });

  it("copies the message or the code, and only the last copy keeps its check mark", async () => {
    open();
    await fillAndSend();
    const message = {
      token: " ABCDE-FGHJK ",
      recipientName: " Jana ",
      inviterEmail: "anna@demo.rivo",
      organizationName: "BELURA Demo GmbH",
      workspaceNames: ["Vertrieb Nord", "Vertrieb Süd"],
    };
    fireEvent.click(within(sheet()).getByRole("button", { name: "Nur Code kopieren" }));
    await within(sheet()).findByRole("button", { name: "Code kopiert ✓" });
    fireEvent.click(within(sheet()).getByRole("button", { name: "Einladung kopieren" }));
    await within(sheet()).findByRole("button", { name: "Einladung kopiert ✓" });
    expect(within(sheet()).getByRole("button", { name: "Nur Code kopieren" })).toBeInTheDocument();
    expect(writeText.mock.calls).toEqual([[" ABCDE-FGHJK "], [invitationBody(message)]]);

    // A refused copy changes no label.
    writeText.mockRejectedValue(new Error("denied"));
    document.execCommand = vi.fn(() => false);
    fireEvent.click(within(sheet()).getByRole("button", { name: "Nur Code kopieren" }));
    await act(async () => {});
    expect(within(sheet()).getByRole("button", { name: "Einladung kopiert ✓" })).toBeInTheDocument();
  });

  it("opens the mail program with the mailto address and takes the mark back when that fails", async () => {
    open(() => json({ ok: true, token: "T-1", email_sent: false }));
    await fillAndSend();
    expect(within(sheet()).getByText(/Die automatische E-Mail an neu@demo.rivo konnte nicht verschickt werden\./)).toBeInTheDocument();
    const mail = within(sheet()).getByRole("button", { name: "Selbst per E-Mail senden" });
    fireEvent.click(mail);
    expect(state.openExternal).toHaveBeenCalledWith(
      invitationMailto("neu@demo.rivo", {
        token: "T-1",
        recipientName: " Jana ",
        inviterEmail: "anna@demo.rivo",
        organizationName: "BELURA Demo GmbH",
        workspaceNames: ["Vertrieb Nord", "Vertrieb Süd"],
      }),
    );
    expect(within(sheet()).getByText(/Im Mailprogramm nur noch auf „Senden“ klicken/)).toBeInTheDocument();
    state.openExternal.mockRejectedValueOnce(new Error("no mail program"));
    fireEvent.click(within(sheet()).getByRole("button", { name: "Mailprogramm geöffnet ✓" }));
    await within(sheet()).findByRole("button", { name: "Selbst per E-Mail senden" });
  });

  it("shows a refusal inside the form and keeps the input", async () => {
    open(() => json({ ok: false, error: "only_owner_invites_owner" }));
    fireEvent.change(within(sheet()).getByLabelText("E-Mail"), { target: { value: "neu@demo.rivo" } });
    chooseRole("Inhaber");
    fireEvent.click(sendButton());
    expect(await within(sheet()).findByRole("alert")).toHaveTextContent("Nur ein Inhaber darf jemanden als Inhaber einladen.");
    expect(within(sheet()).getByLabelText("E-Mail")).toHaveValue("neu@demo.rivo");
  });

  it("Fertig reports done, then closes; a fresh sheet starts with the form", async () => {
    const sent = open();
    await fillAndSend();
    fireEvent.click(within(sheet()).getByRole("button", { name: "Fertig" }));
    expect(props.onDone).toHaveBeenCalledTimes(1);
    expect(props.onClose).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(within(sheet()).getByLabelText("E-Mail")).toHaveValue(""));
    expect(within(sheet()).queryByText("Einladung erstellt")).toBeNull();
    expect(rpcCalls(sent, "create_invitation")).toHaveLength(1);
  });
});
