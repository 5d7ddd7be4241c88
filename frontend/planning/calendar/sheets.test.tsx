process.env.TZ = "Europe/Berlin";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setActiveNavigator } from "../../ui/app/routing";
import { DATE_TIME_HINT } from "../../ui/dates";
import { ToastProvider } from "../../ui/kit";
import * as api from "./calendarApi";
import { CreateEventFlow } from "./CreateEventFlow";
import { RescheduleSheet } from "./RescheduleSheet";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  setActiveNavigator(null);
});

const START = new Date(2025, 9, 14, 9, 0);

function renderCreate() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false }, mutations: { retry: false } } });
  const onDone = vi.fn();
  const onCancel = vi.fn();
  const navigate = vi.fn();
  setActiveNavigator({ navigate } as never);
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <CreateEventFlow workspaceId="w1" initialStart={START} onDone={onDone} onCancel={onCancel} />
      </ToastProvider>
    </QueryClientProvider>,
  );
  const sheet = within(screen.getByRole("dialog", { name: "Termin anlegen" }));
  const field = (label: string) => sheet.getByLabelText(label) as HTMLInputElement;
  const type = (label: string, value: string) => fireEvent.change(field(label), { target: { value } });
  const submit = () => sheet.getByRole("button", { name: "Termin anlegen" });
  return { onDone, onCancel, navigate, sheet, field, type, submit };
}

describe("CreateEventFlow", { timeout: 15_000 }, () => {
  it("starts at the given hour, ends an hour later and needs a title that is not blank", () => {
    const { field, type, submit } = renderCreate();
    expect([field("Beginn").value, field("Ende").value]).toEqual(["14.10.2025 09:00", "14.10.2025 10:00"]);
    expect(submit()).toBeDisabled();
    type("Titel", "   ");
    expect(submit()).toBeDisabled();
    type("Titel", "Besuch");
    expect(submit()).toBeEnabled();
  });

  it("moves the end with the start until the end is edited", () => {
    const { field, type } = renderCreate();
    type("Beginn", "15.10.2025 14:30");
    expect(field("Ende").value).toBe("15.10.2025 15:30");
    type("Ende", "15.10.2025 17:00");
    type("Beginn", "15.10.2025 16:00");
    expect(field("Ende").value).toBe("15.10.2025 17:00");
  });

  it.each([
    ["an end before the start", "Ende", "14.10.2025 08:00", "Das Ende darf nicht vor dem Beginn liegen."],
    ["an unreadable end", "Ende", "irgendwann", DATE_TIME_HINT],
    ["an unreadable start", "Beginn", "14.10.2025 24:00", DATE_TIME_HINT],
    ["a javascript: link", "Meeting-Link (optional)", "javascript:alert(1)", "Bitte einen vollständigen Link mit https:// oder http:// eingeben."],
    ["a link without scheme", "Meeting-Link (optional)", "meet.example.org/x", "Bitte einen vollständigen Link mit https:// oder http:// eingeben."],
  ])("refuses %s inline", (_, label, value, message) => {
    const { sheet, type, submit } = renderCreate();
    type("Titel", "Besuch");
    type(label, value);
    expect(sheet.getByText(message)).toBeInTheDocument();
    expect(submit()).toBeDisabled();
  });

  it("shows no hint for an emptied time, but will not send it", () => {
    const { sheet, type, submit } = renderCreate();
    type("Titel", "Besuch");
    type("Ende", "");
    expect(sheet.queryByText(DATE_TIME_HINT)).toBeNull();
    expect(submit()).toBeDisabled();
  });

  it("sends the trimmed values, closes and opens the new event", async () => {
    const create = vi.spyOn(api, "createEvent").mockResolvedValue("e-new");
    const { type, submit, onDone, navigate } = renderCreate();
    type("Titel", "  Besuch Hansa ");
    type("Ort (optional)", " Hamburg ");
    type("Meeting-Link (optional)", " https://meet.example.org/x ");
    fireEvent.click(submit());
    await waitFor(() => expect(onDone).toHaveBeenCalledOnce());
    expect(create.mock.calls[0]![0]).toEqual({
      p_workspace_id: "w1",
      p_title: "Besuch Hansa",
      p_start_at: START.toISOString(),
      p_end_at: new Date(2025, 9, 14, 10, 0).toISOString(),
      p_location: "Hamburg",
      p_meeting_url: "https://meet.example.org/x",
      p_company_id: undefined,
      p_description: undefined,
    });
    expect(navigate).toHaveBeenCalledWith("/kalender/e-new");
  });

  it("creates one event however often it is pressed while the save runs", async () => {
    let answer: (id: string) => void = () => {};
    const create = vi.spyOn(api, "createEvent").mockImplementation(() => new Promise<string>((resolve) => (answer = resolve)));
    const { onDone, navigate, type, submit } = renderCreate();
    type("Titel", "Besuch");
    act(() => {
      submit().click();
      submit().click();
    });
    fireEvent.keyDown(screen.getByLabelText("Titel"), { key: "Enter" });
    await waitFor(() => expect(create).toHaveBeenCalled());
    await act(async () => answer("e-1"));
    expect(create).toHaveBeenCalledTimes(1);
    expect(onDone).toHaveBeenCalledTimes(1);
    expect(navigate).toHaveBeenCalledWith("/kalender/e-1");
  });

  it("shows a failed save above the buttons and keeps the input", async () => {
    vi.spyOn(api, "createEvent").mockRejectedValue(new Error("Etwas ist schiefgelaufen. Bitte versuche es erneut."));
    const { sheet, type, field, submit, onDone } = renderCreate();
    type("Titel", "Besuch");
    fireEvent.click(submit());
    expect(await sheet.findByRole("alert")).toHaveTextContent("Etwas ist schiefgelaufen. Bitte versuche es erneut.");
    expect([field("Titel").value, onDone.mock.calls.length]).toEqual(["Besuch", 0]);
  });
});

describe("RescheduleSheet", { timeout: 15_000 }, () => {
  function renderSheet(onSave = vi.fn()) {
    render(
      <RescheduleSheet
        startAt={new Date(2025, 9, 14, 9, 0).toISOString()}
        endAt={new Date(2025, 9, 14, 10, 30).toISOString()}
        isSaving={false}
        onSave={onSave}
        onClose={vi.fn()}
      />,
    );
    const sheet = within(screen.getByRole("dialog", { name: "Zeiten ändern" }));
    const field = (label: string) => sheet.getByLabelText(label) as HTMLInputElement;
    const type = (label: string, value: string) => fireEvent.change(field(label), { target: { value } });
    return { sheet, field, type, onSave, save: () => sheet.getByRole("button", { name: "Speichern" }) };
  }

  it("keeps the duration when only the start moves and sends exactly the two times", () => {
    const { field, type, save, onSave } = renderSheet();
    expect([field("Beginn").value, field("Ende").value]).toEqual(["14.10.2025 09:00", "14.10.2025 10:30"]);
    type("Beginn", "16.10.2025 13:00");
    expect(field("Ende").value).toBe("16.10.2025 14:30");
    fireEvent.click(save());
    expect(onSave.mock.calls[0]![0]).toEqual({
      p_start_at: new Date(2025, 9, 16, 13, 0).toISOString(),
      p_end_at: new Date(2025, 9, 16, 14, 30).toISOString(),
    });
  });

  it.each([
    ["an empty start", "Beginn", "", DATE_TIME_HINT],
    ["an end before the start", "Ende", "14.10.2025 08:59", "Das Ende darf nicht vor dem Beginn liegen."],
  ])("refuses %s", (_, label, value, message) => {
    const { sheet, type, save } = renderSheet();
    type(label, value);
    expect(sheet.getByText(message)).toBeInTheDocument();
    expect(save()).toBeDisabled();
  });

  it("shows the failure the screen reports back", () => {
    const { sheet, save } = renderSheet(vi.fn((_fields, onFailure: (m: string) => void) => onFailure("Keine Internetverbindung.")));
    fireEvent.click(save());
    expect(sheet.getByRole("alert")).toHaveTextContent("Keine Internetverbindung.");
  });
});
