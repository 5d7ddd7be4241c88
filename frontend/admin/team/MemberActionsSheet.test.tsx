import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emulateScrollAreaHeight } from "../../ui/kit/tests/testUtils";
import { MemberActionsSheet } from "./MemberActionsSheet";
import { json, renderWithProviders, ROLES, rpcCalls, stubBackend, type Sent } from "./testing";
import type { OrgMember } from "./types";

const MEMBER: OrgMember = {
  userId: "u2",
  fullName: "Ben Bauer",
  email: "ben@demo.rivo",
  orgRoleKey: "sales",
  orgStatus: "active",
  workspaceRoles: [
    { workspaceId: "w1", workspaceName: "Vertrieb Nord", roleKey: "sales", status: "active" },
    { workspaceId: "w2", workspaceName: "Vertrieb Süd", roleKey: "viewer", status: "active" },
  ],
};

let restoreHeight: () => void;
let refuse: string | null;
const onClose = vi.fn();
beforeEach(() => {
  restoreHeight = emulateScrollAreaHeight();
  refuse = null;
  onClose.mockReset();
});
afterEach(() => {
  cleanup();
  restoreHeight();
});

function open(member: OrgMember | null = MEMBER, isSelf = false): Sent[] {
  const sent = stubBackend(({ url }) =>
    url.pathname.includes("/rpc/")
      ? refuse
        ? json({ message: refuse, code: "P0001" }, 400)
        : new Response(null, { status: 204 })
      : undefined,
  );
  renderWithProviders(
    <MemberActionsSheet visible={member !== null} organizationId="o1" member={member} roles={ROLES} isSelf={isSelf} onClose={onClose} />,
  );
  return sent;
}

const sheet = () => screen.getByRole("dialog", { name: "Ben Bauer" });
function pick(opener: HTMLElement, label: string) {
  fireEvent.click(opener);
  fireEvent.click(within(screen.getByRole("dialog", { name: "Rolle wählen" })).getByText(label));
}
const entry = (name: string) => within(sheet()).getByRole("group", { name });

// Whole screens over the real data functions: slower than a unit on a busy machine.
describe("MemberActionsSheet", { timeout: 15_000 }, () => {
  it("shows nothing without a member", () => {
    open(null);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it.each([
    [false, true, true],
    [true, false, false],
  ])("own row %s: organization role changeable %s, deactivation offered %s", (isSelf, orgRole, deactivation) => {
    open(MEMBER, isSelf);
    expect(within(sheet()).getByRole("button", { name: "Organisationsrolle: Vertrieb" }).hasAttribute("disabled")).toBe(!orgRole);
    expect(within(sheet()).queryByRole("button", { name: "Mitglied deaktivieren" }) !== null).toBe(deactivation);
    expect(within(entry("Vertrieb Nord")).getByRole("button", { name: "Rolle" })).toBeEnabled();
    expect(within(entry("Vertrieb Nord")).getByRole("button", { name: "Entfernen" })).toBeEnabled();
  });

  it("changes the organization role and a workspace role; the clear row sends nothing", async () => {
    const sent = open();
    pick(within(sheet()).getByRole("button", { name: "Organisationsrolle: Vertrieb" }), "—");
    pick(within(sheet()).getByRole("button", { name: "Organisationsrolle: Vertrieb" }), "Administrator");
    fireEvent.click(within(entry("Vertrieb Süd")).getByRole("button", { name: "Rolle" }));
    const picker = screen.getByRole("dialog", { name: "Rolle wählen" });
    expect(within(picker).getByRole("option", { name: "Lesezugriff", selected: true })).toBeInTheDocument();
    fireEvent.click(within(picker).getByText("Vertrieb"));
    await waitFor(() => expect(rpcCalls(sent, "set_workspace_role")).toHaveLength(1));
    expect(rpcCalls(sent, "set_org_role")).toEqual([{ _user_id: "u2", _role_key: "admin" }]);
    expect(rpcCalls(sent, "set_workspace_role")).toEqual([{ _workspace_id: "w2", _user_id: "u2", _role_key: "sales" }]);
  });

  it("shows a refusal as the error line; choosing a role again clears it", async () => {
    refuse = "cannot_modify_higher_role";
    open();
    pick(within(sheet()).getByRole("button", { name: "Organisationsrolle: Vertrieb" }), "Administrator");
    expect(await within(sheet()).findByRole("alert")).toHaveTextContent("Diese Person hat eine höhere Rolle als du — das kannst du nicht ändern.");
    refuse = null;
    pick(within(sheet()).getByRole("button", { name: "Organisationsrolle: Vertrieb" }), "Lesezugriff");
    expect(within(sheet()).queryByRole("alert")).toBeNull();
  });

  it("removes from a workspace after its confirmation", async () => {
    const sent = open();
    fireEvent.click(within(entry("Vertrieb Nord")).getByRole("button", { name: "Entfernen" }));
    const dialog = screen.getByRole("dialog", { name: 'Aus „Vertrieb Nord" entfernen?' });
    expect(within(dialog).getByText("Der Zugriff auf diesen Arbeitsbereich wird sofort entzogen.")).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole("button", { name: "Entfernen" }));
    expect(screen.queryByRole("dialog", { name: /entfernen\?$/ })).toBeNull();
    await waitFor(() => expect(rpcCalls(sent, "remove_workspace_member")).toEqual([{ _workspace_id: "w1", _user_id: "u2" }]));
    expect(onClose).not.toHaveBeenCalled();
  });

  it.each([
    [null, true, null],
    ["last_owner_protected", false, "Der letzte Inhaber kann nicht entfernt oder deaktiviert werden."],
  ])("deactivation answered %s closes the sheet %s", async (code, closes, text) => {
    refuse = code;
    const sent = open();
    fireEvent.click(within(sheet()).getByRole("button", { name: "Mitglied deaktivieren" }));
    const dialog = screen.getByRole("dialog", { name: "Mitglied deaktivieren?" });
    fireEvent.click(within(dialog).getByRole("button", { name: "Deaktivieren" }));
    await waitFor(() => expect(rpcCalls(sent, "deactivate_member")).toEqual([{ _user_id: "u2" }]));
    if (closes) await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    else expect(await within(sheet()).findByRole("alert")).toHaveTextContent(text!);
  });
});
