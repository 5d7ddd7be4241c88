import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setActiveNavigator } from "../../ui/app/routing";
import { backendError, fakeBackend, jsonResponse, renderScreen, rpcName } from "../screens/testing";
import type { Company } from "../types";
import { CompanyEditSheet } from "./CompanyEditSheet";

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
  setActiveNavigator(null);
});

const COMPANY = { id: "c1", workspace_id: "w1", name: "TSV Kiel", website: null, city: "Kiel", company_type: null, league: null } as Company;
const NAME_REQUIRED = "Bitte einen Namen eingeben.";
const HAS_LEADS = "Das Unternehmen hat noch aktive oder pausierte Leads. Bitte diese zuerst abschließen oder deaktivieren.";

describe("CompanyEditSheet", { timeout: 30_000 }, () => {
  it("shows the last failure on its error line, of the save or of the delete", async () => {
    const backend = fakeBackend((url) => {
      const name = rpcName(url);
      if (name === "update_company") return backendError("name_required");
      if (name === "soft_delete_company") return backendError("company_has_active_leads");
      return jsonResponse(null);
    });
    restore = backend.restore;
    renderScreen(<CompanyEditSheet company={COMPANY} canDelete onClose={vi.fn()} />);
    const sheet = screen.getByRole("dialog", { name: "Unternehmen bearbeiten" });
    const line = () => within(sheet).queryByRole("alert")?.textContent;

    fireEvent.click(within(sheet).getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(line()).toBe(NAME_REQUIRED));

    fireEvent.click(within(sheet).getByRole("button", { name: "Unternehmen löschen" }));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Unternehmen löschen?" })).getByRole("button", { name: "Löschen" }));
    await waitFor(() => expect(line()).toBe(HAS_LEADS));

    fireEvent.click(within(sheet).getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(backend.rpc("update_company")).toHaveLength(2));
    await waitFor(() => expect(line()).toBe(NAME_REQUIRED));
    expect(backend.rpc("soft_delete_company")).toEqual([{ p_company_id: "c1" }]);
  });
});
