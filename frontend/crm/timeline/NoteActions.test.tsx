import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { backendError, fakeBackend, jsonResponse, renderScreen, rpcName } from "../screens/testing";
import { NoteActions } from "./NoteActions";

let restore = () => {};
afterEach(() => {
  cleanup();
  restore();
});

const NOTE = { id: "a1", lead_id: "l1", activity_type: "NOTE", title: "Telefonat", description: "Hallenplan geschickt", occurred_at: "2026-03-02T09:00:00Z" };

describe("NoteActions", { timeout: 30_000 }, () => {
  it("a failed edit is told once, on the sheet, which keeps the text", async () => {
    const backend = fakeBackend((url) => (rpcName(url) === "update_lead_note" ? backendError("note_not_found", 404) : jsonResponse(null)));
    restore = backend.restore;
    renderScreen(<NoteActions activity={NOTE} />);
    fireEvent.click(screen.getByRole("button", { name: "Bearbeiten" }));
    const sheet = screen.getByRole("dialog", { name: "Notiz bearbeiten" });
    fireEvent.change(within(sheet).getByLabelText("Notiz"), { target: { value: "Hallenplan und Preise" } });
    fireEvent.click(within(sheet).getByRole("button", { name: "Speichern" }));

    await waitFor(() => expect(within(sheet).getByRole("alert")).toHaveTextContent("Diese Notiz wurde nicht gefunden."));
    expect(document.querySelector("[data-rivo-toasts]")?.textContent ?? "").not.toContain("Diese Notiz wurde nicht gefunden.");
    expect(within(sheet).getByLabelText("Notiz")).toHaveValue("Hallenplan und Preise");
    expect(backend.rpc("update_lead_note")).toEqual([{ p_activity_id: "a1", p_title: "Telefonat", p_body: "Hallenplan und Preise" }]);
  });

  it("takes no longer title or text than the timeline stores", () => {
    const backend = fakeBackend(() => jsonResponse(null));
    restore = backend.restore;
    renderScreen(<NoteActions activity={NOTE} />);
    fireEvent.click(screen.getByRole("button", { name: "Bearbeiten" }));
    const sheet = screen.getByRole("dialog", { name: "Notiz bearbeiten" });
    expect(within(sheet).getByLabelText("Titel (optional)")).toHaveAttribute("maxlength", "500");
    expect(within(sheet).getByLabelText("Notiz")).toHaveAttribute("maxlength", "100000");
  });
});
