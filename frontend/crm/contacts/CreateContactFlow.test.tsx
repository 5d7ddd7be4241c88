import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setActiveNavigator } from "../../ui/app/routing";
import { emulateScrollAreaHeight } from "../../ui/kit/tests/testUtils";
import { backendError, fakeBackend, jsonResponse, renderScreen, rpcName } from "../screens/testing";
import { CreateContactFlow } from "./CreateContactFlow";

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
  setActiveNavigator(null);
});

const DUPLICATE = [{ candidate_contact_id: "k-old", candidate_name: "Jana Jensen", match_type: "EMAIL_EXACT", confidence: 1 }];

function setup(candidates: unknown[] = [], create: () => Response = () => jsonResponse("k-new")) {
  const backend = fakeBackend((url) => {
    const name = rpcName(url);
    if (name === "check_contact_duplicates") return jsonResponse(candidates);
    if (name === "create_contact") return create();
    if (url.pathname === "/rest/v1/companies") return jsonResponse([{ id: "c1", name: "TSV Kiel", city: "Kiel", league: null, company_type: null, status: null }]);
    return undefined;
  });
  restore = backend.restore;
  const onDone = vi.fn();
  return { ...backend, ...renderScreen(<CreateContactFlow workspaceId="w1" onDone={onDone} onCancel={vi.fn()} />), onDone };
}

const form = () => screen.getByRole("dialog", { name: "Kontakt anlegen" });
const next = () => within(form()).getByRole("button", { name: "Weiter" });
const fill = (label: string, value: string) => fireEvent.change(within(form()).getByLabelText(label), { target: { value } });

describe("CreateContactFlow", { timeout: 15_000 }, () => {
  it("keeps Weiter inactive on a blank name and on an invalid e-mail", () => {
    setup();
    fill("Name", "  ");
    expect(next()).toBeDisabled();
    fill("Name", "Jana");
    expect(next()).toBeEnabled();
    fill("E-Mail (optional)", "jana@kiel");
    expect(within(form()).getByText("Bitte eine gültige E-Mail-Adresse eingeben.")).toBeInTheDocument();
    expect(next()).toBeDisabled();
  });

  it("creates a contact without e-mail without a check, always sending the decision-maker flag", async () => {
    const { rpc, onDone, navigate } = setup();
    fill("Name", " Jana Jensen ");
    fill("Position (optional)", "  ");
    fill("Telefon (optional)", " 0431 123 ");
    fireEvent.click(next());
    await waitFor(() => expect(navigate).toHaveBeenCalledWith("/crm/contacts/k-new"));
    expect(rpc("check_contact_duplicates")).toEqual([]);
    expect(rpc("create_contact")).toEqual([
      { p_workspace_id: "w1", p_full_name: "Jana Jensen", p_business_phone: "0431 123", p_is_decision_maker: false },
    ]);
    expect(onDone).toHaveBeenCalledTimes(1);
  });

  it("checks the trimmed e-mail, and creates with the chosen company and the flag on", async () => {
    const restoreHeight = emulateScrollAreaHeight();
    try {
      const { rpc, navigate } = setup();
      fill("Name", "Jana Jensen");
      fill("E-Mail (optional)", " jana@tsv-kiel.de ");
      fireEvent.click(within(form()).getByRole("button", { name: "Entscheider?" }));
      expect(within(form()).getByRole("button", { name: "✓ Entscheider" })).toBeInTheDocument();
      fireEvent.click(within(form()).getByRole("button", { name: "Unternehmen wählen (optional)" }));
      const picker = await screen.findByRole("dialog", { name: "Unternehmen wählen" });
      fireEvent.click(await within(picker).findByText("TSV Kiel"));
      expect(within(form()).getByRole("button", { name: "Unternehmen: TSV Kiel" })).toBeInTheDocument();
      fireEvent.click(next());
      await waitFor(() => expect(navigate).toHaveBeenCalledWith("/crm/contacts/k-new"));
      expect(rpc("check_contact_duplicates")).toEqual([{ p_workspace_id: "w1", p_business_email: "jana@tsv-kiel.de" }]);
      expect(rpc("create_contact")).toEqual([
        { p_workspace_id: "w1", p_full_name: "Jana Jensen", p_company_id: "c1", p_business_email: "jana@tsv-kiel.de", p_is_decision_maker: true },
      ]);
    } finally {
      restoreHeight();
    }
  });

  it("offers the contact with the same e-mail; Öffnen opens it, Trotzdem neu anlegen creates", async () => {
    const first = setup(DUPLICATE);
    fill("Name", "Jana J.");
    fill("E-Mail (optional)", "JANA@tsv-kiel.de");
    fireEvent.click(next());
    let sheet = await screen.findByRole("dialog", { name: "Möglicherweise schon vorhanden" });
    expect(within(sheet).getByText("Gleiche E-Mail · 100%")).toBeInTheDocument();
    fireEvent.click(within(sheet).getByRole("button", { name: "Jana Jensen öffnen" }));
    expect(first.navigate).toHaveBeenCalledWith("/crm/contacts/k-old");
    expect(first.rpc("create_contact")).toEqual([]);

    cleanup();
    first.restore();
    const second = setup(DUPLICATE);
    fill("Name", "Jana J.");
    fill("E-Mail (optional)", "JANA@tsv-kiel.de");
    fireEvent.click(next());
    sheet = await screen.findByRole("dialog", { name: "Möglicherweise schon vorhanden" });
    fireEvent.click(within(sheet).getByRole("button", { name: "Trotzdem neu anlegen" }));
    await waitFor(() => expect(second.navigate).toHaveBeenCalledWith("/crm/contacts/k-new"));
    expect(second.rpc("create_contact")).toHaveLength(1);
  });

  it("shows a failed creation on the candidates sheet and keeps it open", async () => {
    const { rpc, navigate, onDone } = setup(DUPLICATE, () => backendError("permission_denied", 403));
    fill("Name", "Jana J.");
    fill("E-Mail (optional)", "jana@tsv-kiel.de");
    fireEvent.click(next());
    const sheet = await screen.findByRole("dialog", { name: "Möglicherweise schon vorhanden" });
    fireEvent.click(within(sheet).getByRole("button", { name: "Trotzdem neu anlegen" }));
    expect(await within(sheet).findByRole("alert")).toHaveTextContent("Du hast dafür keine Berechtigung.");
    expect(within(sheet).getByRole("button", { name: "Trotzdem neu anlegen" })).toBeEnabled();
    expect(rpc("create_contact")).toHaveLength(1);
    expect(navigate).not.toHaveBeenCalled();
    expect(onDone).not.toHaveBeenCalled();
  });

  it("offers no Öffnen for a candidate without an id, only the creation", async () => {
    const { navigate, onDone } = setup([{ ...DUPLICATE[0], candidate_contact_id: null }]);
    fill("Name", "Jana J.");
    fill("E-Mail (optional)", "jana@tsv-kiel.de");
    fireEvent.click(next());
    const sheet = await screen.findByRole("dialog", { name: "Möglicherweise schon vorhanden" });
    expect(within(sheet).getByText("Jana Jensen")).toBeInTheDocument();
    expect(within(sheet).queryByRole("button", { name: "Jana Jensen öffnen" })).toBeNull();
    expect(within(sheet).getByRole("button", { name: "Trotzdem neu anlegen" })).toBeEnabled();
    expect(navigate).not.toHaveBeenCalled();
    expect(onDone).not.toHaveBeenCalled();
  });
});
