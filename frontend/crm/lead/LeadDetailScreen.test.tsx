import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setActiveNavigator } from "../../ui/app/routing";
import { backendError, fakeBackend, jsonResponse, renderScreen, rpcName } from "../screens/testing";
import { LeadDetailScreen } from "./LeadDetailScreen";

vi.mock("../../backend", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../backend")>()),
  usePermission: () => true,
}));

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
  setActiveNavigator(null);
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
});
