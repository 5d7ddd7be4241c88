import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setActiveNavigator } from "../../ui/app/routing";
import { fakeBackend, jsonResponse, renderScreen } from "../screens/testing";
import type { Contact } from "../types";
import { ContactEditSheet } from "./ContactEditSheet";
import { EMAIL_HINT } from "./contactLinks";

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
  setActiveNavigator(null);
});

const CONTACT: Contact = {
  id: "k1",
  workspace_id: "w1",
  company_id: null,
  full_name: "Jana Jensen",
  first_name: "Jana",
  last_name: "Jensen",
  job_title: null,
  business_email: "jana@tsv-kiel.de",
  business_phone: null,
  is_decision_maker: false,
  do_not_contact: false,
  deleted_at: null,
};

function show() {
  const backend = fakeBackend(() => jsonResponse(null));
  restore = backend.restore;
  const onClose = vi.fn();
  renderScreen(<ContactEditSheet contact={CONTACT} canDelete={false} onClose={onClose} />);
  const sheet = screen.getByRole("dialog", { name: "Kontakt bearbeiten" });
  const type = (label: string, value: string) => fireEvent.change(within(sheet).getByLabelText(label), { target: { value } });
  const save = () => within(sheet).getByRole("button", { name: "Speichern" });
  return { ...backend, sheet, type, save, onClose };
}

describe("ContactEditSheet", { timeout: 30_000 }, () => {
  it.each([
    { email: "", saves: true },
    { email: " jana.jensen@tsv-kiel.de ", saves: true },
    { email: "jana@kiel", saves: false },
    { email: "jana jensen@tsv-kiel.de", saves: false },
    { email: "@tsv-kiel.de", saves: false },
  ])("holds the e-mail $email to the address rule (saves: $saves)", ({ email, saves }) => {
    const { sheet, type, save } = show();
    type("E-Mail", email);
    expect(within(sheet).queryByText(EMAIL_HINT) === null).toBe(saves);
    if (saves) expect(save()).toBeEnabled();
    else expect(save()).toBeDisabled();
  });

  it("needs a first or a last name", () => {
    const { type, save } = show();
    type("Vorname", " ");
    type("Nachname", "");
    expect(save()).toBeDisabled();
    type("Nachname", "Jensen");
    expect(save()).toBeEnabled();
  });

  it("saves the corrected address trimmed, and an emptied one as empty", async () => {
    const first = show();
    first.type("E-Mail", "jana@kiel");
    first.type("E-Mail", " j.jensen@tsv-kiel.de ");
    fireEvent.click(first.save());
    await waitFor(() => expect(first.onClose).toHaveBeenCalledTimes(1));
    expect(first.rpc("update_contact")).toEqual([
      {
        p_contact_id: "k1",
        p_first_name: "Jana",
        p_last_name: "Jensen",
        p_job_title: "",
        p_business_email: "j.jensen@tsv-kiel.de",
        p_business_phone: "",
        p_is_decision_maker: false,
      },
    ]);

    cleanup();
    first.restore();
    const second = show();
    second.type("E-Mail", "");
    fireEvent.click(second.save());
    await waitFor(() => expect(second.onClose).toHaveBeenCalledTimes(1));
    expect(second.rpc("update_contact")).toEqual([expect.objectContaining({ p_business_email: "" })]);
  });
});
