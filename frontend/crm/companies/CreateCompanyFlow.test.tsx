import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setActiveNavigator } from "../../ui/app/routing";
import { backendError, fakeBackend, jsonResponse, renderScreen, rpcName } from "../screens/testing";
import { CreateCompanyFlow } from "./CreateCompanyFlow";

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
  setActiveNavigator(null);
});

const CANDIDATES = [
  { candidate_company_id: "c-old", candidate_name: "Nordlicht Arena Betriebs GmbH", match_type: "NAME_SIMILAR", confidence: 0.875 },
  { candidate_company_id: "c-web", candidate_name: "Nordlicht-Arena Flensburg", match_type: "DOMAIN_EXACT", confidence: 1 },
];

function setup({ candidates = [] as unknown[], create = () => jsonResponse("c-new"), onCreated = undefined as undefined | ((c: { id: string; name: string }) => void) } = {}) {
  const backend = fakeBackend((url) => {
    const name = rpcName(url);
    if (name === "check_company_duplicates") return jsonResponse(candidates);
    if (name === "create_company") return create();
    return undefined;
  });
  restore = backend.restore;
  const onDone = vi.fn();
  const onCancel = vi.fn();
  const screenApi = renderScreen(<CreateCompanyFlow workspaceId="w1" onDone={onDone} onCancel={onCancel} onCreated={onCreated} />);
  return { ...backend, ...screenApi, onDone, onCancel };
}

const form = () => screen.getByRole("dialog", { name: "Unternehmen anlegen" });
const next = () => within(form()).getByRole("button", { name: "Weiter" });
const fill = (label: string, value: string) => fireEvent.change(within(form()).getByLabelText(label), { target: { value } });

describe("CreateCompanyFlow", { timeout: 15_000 }, () => {
  it("keeps Weiter inactive while the name is blank", () => {
    setup();
    expect(next()).toBeDisabled();
    fill("Name", "   ");
    fill("Website (optional)", "verein.de");
    expect(next()).toBeDisabled();
    fill("Name", " TSV ");
    expect(next()).toBeEnabled();
  });

  it("checks with the trimmed name only, then creates at once and opens the new company", async () => {
    const { rpc, onDone, navigate } = setup();
    fill("Name", "  TSV Musterstadt ");
    fill("Website (optional)", "   ");
    fill("Typ (optional)", " Sportverein ");
    fireEvent.click(next());
    await waitFor(() => expect(navigate).toHaveBeenCalledWith("/crm/companies/c-new"));
    expect(rpc("check_company_duplicates")).toEqual([{ p_workspace_id: "w1", p_name: "TSV Musterstadt" }]);
    expect(rpc("create_company")).toEqual([{ p_workspace_id: "w1", p_name: "TSV Musterstadt", p_company_type: "Sportverein" }]);
    expect(onDone).toHaveBeenCalledTimes(1);
  });

  it("sends website and city trimmed to the check and all texts to the creation", async () => {
    const { rpc } = setup();
    fill("Name", "TSV");
    fill("Website (optional)", " tsv.de ");
    fill("Ort (optional)", " Kiel ");
    fireEvent.click(next());
    await waitFor(() => expect(rpc("create_company")).toHaveLength(1));
    expect(rpc("check_company_duplicates")).toEqual([{ p_workspace_id: "w1", p_name: "TSV", p_website: "tsv.de", p_city: "Kiel" }]);
    expect(rpc("create_company")).toEqual([{ p_workspace_id: "w1", p_name: "TSV", p_website: "tsv.de", p_city: "Kiel" }]);
  });

  it("shows the candidates; Abbrechen returns to the form with its values, Öffnen opens the existing company", async () => {
    const { rpc, onDone, navigate } = setup({ candidates: CANDIDATES });
    fill("Name", "Nordlicht Arena");
    fill("Ort (optional)", "Flensburg");
    fireEvent.click(next());
    const sheet = await screen.findByRole("dialog", { name: "Möglicherweise schon vorhanden" });
    expect(within(sheet).getByText("Ähnlicher Name · 88%")).toBeInTheDocument();
    expect(within(sheet).getByText("Gleiche Website · 100%")).toBeInTheDocument();
    expect(rpc("create_company")).toEqual([]);

    fireEvent.click(within(sheet).getByRole("button", { name: "Abbrechen" }));
    expect(within(form()).getByLabelText("Name")).toHaveValue("Nordlicht Arena");
    expect(within(form()).getByLabelText("Ort (optional)")).toHaveValue("Flensburg");

    fireEvent.click(next());
    const again = await screen.findByRole("dialog", { name: "Möglicherweise schon vorhanden" });
    fireEvent.click(within(again).getByRole("button", { name: "Nordlicht Arena Betriebs GmbH öffnen" }));
    expect(onDone).toHaveBeenCalledTimes(1);
    expect(navigate).toHaveBeenCalledWith("/crm/companies/c-old");
    expect(rpc("create_company")).toEqual([]);
  });

  it("with onCreated hands back the opened candidate or the new company and navigates nowhere", async () => {
    const onCreated = vi.fn();
    const first = setup({ candidates: CANDIDATES, onCreated });
    fill("Name", "Nordlicht Arena");
    fireEvent.click(next());
    const sheet = await screen.findByRole("dialog", { name: "Möglicherweise schon vorhanden" });
    fireEvent.click(within(sheet).getByRole("button", { name: "Nordlicht-Arena Flensburg öffnen" }));
    expect(onCreated).toHaveBeenCalledWith({ id: "c-web", name: "Nordlicht-Arena Flensburg" });

    cleanup();
    first.restore();
    onCreated.mockClear();
    const second = setup({ onCreated });
    fill("Name", "  Neuer Verein ");
    fireEvent.click(next());
    await waitFor(() => expect(onCreated).toHaveBeenCalledWith({ id: "c-new", name: "Neuer Verein" }));
    for (const run of [first, second]) {
      expect(run.navigate).not.toHaveBeenCalled();
      expect(run.onDone).not.toHaveBeenCalled();
    }
  });

  it("offers no Öffnen for a candidate without an id", async () => {
    const onCreated = vi.fn();
    setup({ candidates: [{ ...CANDIDATES[0], candidate_company_id: null }, CANDIDATES[1]], onCreated });
    fill("Name", "Nordlicht Arena");
    fireEvent.click(next());
    const sheet = await screen.findByRole("dialog", { name: "Möglicherweise schon vorhanden" });
    expect(within(sheet).getByText("Nordlicht Arena Betriebs GmbH")).toBeInTheDocument();
    expect(within(sheet).queryByRole("button", { name: "Nordlicht Arena Betriebs GmbH öffnen" })).toBeNull();
    expect(within(sheet).getByRole("button", { name: "Nordlicht-Arena Flensburg öffnen" })).toBeEnabled();
    expect(onCreated).not.toHaveBeenCalled();
  });

  it("shows a failed creation on the candidates sheet and keeps it open", async () => {
    const { rpc, navigate } = setup({ candidates: CANDIDATES, create: () => backendError("permission_denied", 403) });
    fill("Name", "Nordlicht Arena");
    fireEvent.click(next());
    const sheet = await screen.findByRole("dialog", { name: "Möglicherweise schon vorhanden" });
    fireEvent.click(within(sheet).getByRole("button", { name: "Trotzdem neu anlegen" }));
    expect(await within(sheet).findByRole("alert")).toHaveTextContent("Du hast dafür keine Berechtigung.");
    expect(rpc("create_company")).toHaveLength(1);
    expect(navigate).not.toHaveBeenCalled();
  });

  it("shows a failed check in the form's error line", async () => {
    const backend = fakeBackend((url) => (rpcName(url) === "check_company_duplicates" ? backendError("name_required") : undefined));
    restore = backend.restore;
    renderScreen(<CreateCompanyFlow workspaceId="w1" onDone={vi.fn()} onCancel={vi.fn()} />);
    fill("Name", "X");
    fireEvent.click(next());
    expect(await within(form()).findByRole("alert")).toHaveTextContent("Bitte einen Namen eingeben.");
    expect(next()).toBeEnabled();
    expect(backend.rpc("create_company")).toEqual([]);
  });
});
