import { QueryClient, QueryClientProvider, useMutation } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ToastProvider } from "../../ui/kit";
import type { CaptureSaveResult } from "../save/saveEntries";
import type { QuickCaptureEntry } from "../types";
import { QuickCapturePreviewSheet } from "./QuickCapturePreviewSheet";

const saveMock = vi.fn<(entries: readonly QuickCaptureEntry[]) => Promise<CaptureSaveResult[]>>();
vi.mock("../save/saveQueries", () => ({
  useSaveQuickCaptureEntries: () => useMutation({ mutationFn: (entries: readonly QuickCaptureEntry[]) => saveMock(entries) }),
}));

afterEach(() => {
  cleanup();
  saveMock.mockReset();
});

const entry = (id: string, fields: Partial<QuickCaptureEntry> = {}): QuickCaptureEntry => ({ id, type: "task", rawText: id, title: `Titel ${id}`, ...fields });

function Host({ initial, onSaved, transcript, summary }: { initial: QuickCaptureEntry[]; onSaved?: () => void; summary?: string; transcript?: string }) {
  const [entries, setEntries] = useState(initial);
  return (
    <QuickCapturePreviewSheet
      visible
      entries={entries}
      summary={summary}
      transcript={transcript}
      source="rules"
      context={null}
      workspaceId="w1"
      allowedTypes={["idea", "unclear", "task", "event", "note"]}
      onUpdateEntry={(id, changes) => setEntries((list) => list.map((e) => (e.id === id ? { ...e, ...changes } : e)))}
      onRemoveEntry={(id) => setEntries((list) => list.filter((e) => e.id !== id))}
      onBack={() => undefined}
      onDiscard={() => undefined}
      onSaved={onSaved ?? (() => undefined)}
    />
  );
}

function renderHost(props: Parameters<typeof Host>[0]) {
  const client = new QueryClient({ defaultOptions: { mutations: { retry: false } } });
  return render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <Host {...props} />
      </ToastProvider>
    </QueryClientProvider>,
  );
}

// Rendering several sheets and toasts is slow on a busy machine; the default five seconds are too tight.
describe("QuickCapturePreviewSheet", { timeout: 20_000 }, () => {
  it("keeps only the failed entry after a partial save, with one toast per entry in order", async () => {
    const undo = vi.fn(async () => undefined);
    saveMock.mockImplementation(async (entries) =>
      entries.map((e, i): CaptureSaveResult =>
        i === 1 ? { entry: e, status: "failed", errorMessage: "Kein Datum." } : { entry: e, status: "saved", linkPath: `/x/${e.id}`, undo },
      ),
    );
    const onSaved = vi.fn();
    renderHost({ initial: [entry("a"), entry("b"), entry("c")], onSaved });
    expect(screen.getByRole("heading", { name: "3 Einträge erkannt" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Alle speichern" }));
    await screen.findByRole("heading", { name: "1 Eintrag erkannt" });
    expect(screen.getAllByTestId("capture-entry").map((row) => row.textContent)).toEqual([expect.stringContaining("Titel b")]);
    // The toasts stand outside the sheet; inside it the foot says how much was stored.
    const toasts = screen.getAllByText(/gespeichert/).filter((t) => !t.closest('[role="dialog"]')).map((t) => t.textContent);
    expect(toasts).toEqual(["„Titel a“ gespeichert.", "„Titel b“ konnte nicht gespeichert werden: Kein Datum.", "„Titel c“ gespeichert."]);
    expect(within(screen.getByRole("dialog")).getByRole("alert").textContent).toBe("2 von 3 Einträgen gespeichert. Die übrigen stehen noch hier.");
    expect(onSaved).not.toHaveBeenCalled();
    fireEvent.click(screen.getAllByRole("button", { name: "Rückgängig" })[0] as HTMLElement);
    expect(undo).toHaveBeenCalledOnce();
  });

  it("closes through onSaved when every entry is stored, and a failed undo says so", async () => {
    saveMock.mockImplementation(async (entries) =>
      entries.map((e): CaptureSaveResult => ({ entry: e, status: "saved", undo: () => Promise.reject(new Error("weg")) })),
    );
    const onSaved = vi.fn();
    renderHost({ initial: [entry("a")], onSaved });
    fireEvent.click(screen.getByRole("button", { name: "Alle speichern" }));
    await waitFor(() => expect(onSaved).toHaveBeenCalledOnce());
    expect(screen.queryByRole("button", { name: "Ansehen" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Rückgängig" }));
    await screen.findByText("Rückgängig machen ist fehlgeschlagen.");
  });

  it("shows a refused save in its foot and removes nothing", async () => {
    saveMock.mockRejectedValue(new Error("Kein Arbeitsbereich ausgewählt."));
    renderHost({ initial: [entry("a"), entry("b")] });
    fireEvent.click(screen.getByRole("button", { name: "Alle speichern" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Kein Arbeitsbereich ausgewählt.");
    expect(screen.getAllByTestId("capture-entry")).toHaveLength(2);
  });

  it("with no entries shows the empty state and cannot save; a transcript shows only beside a summary", () => {
    renderHost({ initial: [], transcript: "wörtlich" });
    expect(screen.getByRole("heading", { name: "0 Einträge erkannt" })).toBeTruthy();
    expect(screen.getByText("Nichts erkannt")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Alle speichern" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByText(/Transkript/)).toBeNull();
  });

  it("toggles the transcript under the summary", () => {
    renderHost({ initial: [entry("a")], summary: "Kurz", transcript: "wörtlich" });
    expect(screen.queryByText("wörtlich")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Transkript anzeigen" }));
    expect(screen.getByText("wörtlich")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Transkript ausblenden" })).toBeTruthy();
  });

  it("edits an appointment: Übernehmen waits for a valid date, and the row's warning goes", async () => {
    renderHost({ initial: [entry("e", { type: "event", title: "Besuch" })] });
    expect(screen.getByText("Bitte Datum ergänzen.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Termin: Besuch" }));
    const editor = screen.getByRole("dialog", { name: "Eintrag bearbeiten" });
    const apply = within(editor).getByRole("button", { name: "Übernehmen" }) as HTMLButtonElement;
    expect(apply.disabled).toBe(true);
    const dateField = within(editor).getByLabelText("Datum/Uhrzeit");
    fireEvent.change(dateField, { target: { value: "gestern abend?" } });
    expect(within(editor).getByText(/Datum\/Uhrzeit nicht erkannt/)).toBeTruthy();
    fireEvent.change(dateField, { target: { value: "03.03.2026 14:30" } });
    expect(apply.disabled).toBe(false);
    fireEvent.click(apply);
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Eintrag bearbeiten" })).toBeNull());
    expect(screen.queryByText("Bitte Datum ergänzen.")).toBeNull();
    expect(screen.getByText(/Termin · Di\., 03\.03\., 14:30$/)).toBeTruthy();
  });
});
