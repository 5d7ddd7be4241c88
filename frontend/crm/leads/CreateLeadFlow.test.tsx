import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { setActiveNavigator } from "../../ui/app/routing";
import { emulateScrollAreaHeight } from "../../ui/kit/tests/testUtils";
import { fakeBackend, jsonResponse, renderScreen, rpcName } from "../screens/testing";
import { CreateLeadFlow } from "./CreateLeadFlow";

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }),
}));

let restore = () => {};
let restoreHeight = () => {};
// The company picker's rows are virtual: they need a list with a height.
beforeAll(() => {
  restoreHeight = emulateScrollAreaHeight();
});
afterAll(() => restoreHeight());
afterEach(() => {
  cleanup();
  restore();
  setActiveNavigator(null);
});

const form = () => screen.getByRole("dialog", { name: "Lead anlegen" });
const submitButton = () => within(form()).getByRole("button", { name: "Lead anlegen" });

/** The flow with a company chosen from the picker; the self-assignment waits until `releaseAssign`. */
async function withChosenCompany() {
  let releaseAssign!: () => void;
  const assigned = new Promise<void>((resolve) => (releaseAssign = resolve));
  const backend = fakeBackend((url) => {
    const name = rpcName(url);
    if (name === "create_lead") return jsonResponse("l-new");
    if (name === "assign_lead") return assigned.then(() => jsonResponse(null));
    if (url.pathname === "/rest/v1/companies") return jsonResponse([{ id: "c1", name: "TSV Kiel", city: "Kiel", league: null, company_type: null, status: null }]);
    return undefined;
  });
  restore = backend.restore;
  const onDone = vi.fn();
  const rendered = renderScreen(<CreateLeadFlow workspaceId="w1" onDone={onDone} onCancel={vi.fn()} />);
  fireEvent.click(within(form()).getByRole("button", { name: "Unternehmen suchen" }));
  const picker = await screen.findByRole("dialog", { name: "Unternehmen wählen" });
  fireEvent.click(await within(picker).findByText("TSV Kiel"));
  await within(form()).findByRole("button", { name: "Unternehmen: TSV Kiel" });
  return { ...backend, ...rendered, onDone, releaseAssign };
}

describe("CreateLeadFlow", { timeout: 30_000 }, () => {
  it("keeps 'Lead anlegen' inactive from the creation until the self-assignment ends, so one lead is made", async () => {
    const { rpc, onDone, navigate, releaseAssign } = await withChosenCompany();
    fireEvent.click(submitButton());
    fireEvent.click(submitButton());
    // The creation answered, the assignment still runs: no second press gets through.
    await waitFor(() => expect(rpc("assign_lead")).toHaveLength(1));
    expect(submitButton()).toBeDisabled();
    fireEvent.click(submitButton());
    expect(rpc("create_lead")).toEqual([{ p_workspace_id: "w1", p_company_id: "c1", p_priority: "MEDIUM" }]);
    expect(rpc("assign_lead")).toEqual([{ p_lead_id: "l-new", p_user_id: "u1" }]);
    expect(onDone).not.toHaveBeenCalled();

    releaseAssign();
    await waitFor(() => expect(navigate).toHaveBeenCalledWith("/crm/lead/l-new"));
    expect(onDone).toHaveBeenCalledTimes(1);
    expect(rpc("create_lead")).toHaveLength(1);
  });
});
