import { cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setActiveNavigator } from "../../ui/app/routing";
import { fakeBackend, jsonResponse, renderScreen } from "../screens/testing";
import { ContactDetailScreen } from "./ContactDetailScreen";

const state = vi.hoisted(() => ({ openExternal: vi.fn<(url: string) => Promise<void>>() }));
vi.mock("../../ui/app/desktop/openExternal", () => ({ openExternal: state.openExternal }));
vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  usePermission: () => true,
}));

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
  setActiveNavigator(null);
});

const CONTACT = {
  id: "k1",
  workspace_id: "w1",
  company_id: "c1",
  full_name: "Jana Jensen",
  first_name: "Jana",
  last_name: "Jensen",
  job_title: "Vorstand",
  business_email: "jana@tsv-kiel.de",
  business_phone: "+49 431 123",
  is_decision_maker: true,
  do_not_contact: false,
  deleted_at: null,
  companies: { id: "c1", name: "TSV Kiel" },
};

function show(contact: object) {
  const backend = fakeBackend((url) => (url.pathname === "/rest/v1/contacts" ? jsonResponse(contact) : undefined));
  restore = backend.restore;
  return renderScreen(<ContactDetailScreen contactId="k1" />);
}

describe("ContactDetailScreen", { timeout: 15_000 }, () => {
  it("calls and mails through the desktop; a link it cannot open is reported in a toast", async () => {
    state.openExternal.mockReset().mockResolvedValue(undefined);
    const { navigate } = show(CONTACT);
    fireEvent.click(await screen.findByRole("button", { name: "E-Mail · jana@tsv-kiel.de" }));
    expect(state.openExternal).toHaveBeenLastCalledWith("mailto:jana@tsv-kiel.de");
    state.openExternal.mockRejectedValueOnce(new Error("Kein Programm für tel: gefunden"));
    fireEvent.click(screen.getByRole("button", { name: "Anrufen · +49 431 123" }));
    expect(state.openExternal).toHaveBeenLastCalledWith("tel:+49%20431%20123");
    expect(await screen.findByText("Kein Programm für tel: gefunden")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "TSV Kiel" }));
    expect(navigate).toHaveBeenCalledWith("/crm/companies/c1");
  });

  it("offers no contact action for a person who objected, even with phone and address", async () => {
    show({ ...CONTACT, do_not_contact: true });
    expect(await screen.findByText("Diese Person hat widersprochen. Kontaktaktionen sind deshalb gesperrt.")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: /^Anrufen/ })).toBeNull();
    expect(screen.queryByRole("button", { name: /^E-Mail/ })).toBeNull();
  });

  it("offers no mail action for an address that is not valid", async () => {
    show({ ...CONTACT, business_email: "jana at tsv" });
    await screen.findByRole("button", { name: /^Anrufen/ });
    expect(screen.queryByRole("button", { name: /^E-Mail/ })).toBeNull();
  });
});
