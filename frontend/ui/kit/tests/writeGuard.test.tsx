import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Button } from "../Button";
import { FormSheet } from "../FormSheet";
import { Input } from "../Input";
import { useWriteGuard, type WriteGuard } from "../useWriteGuard";
import { pressKey } from "./testUtils";

afterEach(cleanup);

/** A save that answers when the test says so. */
function pendingSave() {
  let answer: () => void = () => {};
  const save = vi.fn(() => new Promise<void>((resolve) => (answer = resolve)));
  return { save, answer: () => act(async () => answer()) };
}

function Form({ onSubmit, onClose }: { onSubmit: () => Promise<void>; onClose: () => void }) {
  return (
    <FormSheet visible title="Aufgabe anlegen" submitLabel="Anlegen" canSubmit onSubmit={onSubmit} onClose={onClose}>
      <Input label="Titel" value="Anrufen" onChangeText={() => {}} />
    </FormSheet>
  );
}

describe("a form sheet's save", () => {
  it("starts once, however often the button and Enter are pressed before it answers", async () => {
    const { save, answer } = pendingSave();
    render(<Form onSubmit={save} onClose={() => {}} />);
    const button = screen.getByRole("button", { name: "Anlegen" });
    // Two clicks within one batch: the second comes before any drawing shows the first.
    act(() => {
      button.click();
      button.click();
    });
    fireEvent.keyDown(screen.getByLabelText("Titel"), { key: "Enter" });
    fireEvent.click(button);
    expect(save).toHaveBeenCalledTimes(1);
    expect(button).toHaveAttribute("aria-busy", "true");
    await answer();
    expect(button).not.toHaveAttribute("aria-busy");
    fireEvent.click(button);
    expect(save).toHaveBeenCalledTimes(2);
  });

  it("keeps the sheet open while it runs: Escape, the backdrop and Abbrechen wait for the answer", async () => {
    const { save, answer } = pendingSave();
    const onClose = vi.fn();
    render(<Form onSubmit={save} onClose={onClose} />);
    act(() => {
      screen.getByRole("button", { name: "Anlegen" }).click();
      // Escape in the same batch as the press, before the sheet has drawn itself busy.
      pressKey("Escape");
    });
    fireEvent.click(screen.getByRole("button", { name: "Schließen" }));
    expect(screen.getByRole("button", { name: "Abbrechen" })).toBeDisabled();
    fireEvent.click(screen.getByRole("button", { name: "Abbrechen" }));
    expect(onClose).not.toHaveBeenCalled();
    await answer();
    pressKey("Escape");
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe("useWriteGuard", () => {
  let guard: WriteGuard | undefined;
  function Card({ accept, dismiss }: { accept: () => unknown; dismiss: () => unknown }) {
    guard = useWriteGuard();
    const g = guard;
    return (
      <>
        <Button label="Übernehmen" loading={g.busy} onPress={() => void g.run(accept)} />
        <Button label="Verwerfen" disabled={g.busy} onPress={() => void g.run(dismiss)} />
      </>
    );
  }

  it("lets no second write of the same control start while the first runs, and knows when it left", async () => {
    const { save, answer } = pendingSave();
    const dismiss = vi.fn();
    const { unmount } = render(<Card accept={save} dismiss={dismiss} />);
    act(() => {
      screen.getByRole("button", { name: "Übernehmen" }).click();
      screen.getByRole("button", { name: "Übernehmen" }).click();
      screen.getByRole("button", { name: "Verwerfen" }).click();
    });
    expect([save.mock.calls.length, dismiss.mock.calls.length]).toEqual([1, 0]);
    expect(guard?.running()).toBe(true);
    await answer();
    // A write without a promise holds nothing after it returned.
    fireEvent.click(screen.getByRole("button", { name: "Verwerfen" }));
    fireEvent.click(screen.getByRole("button", { name: "Verwerfen" }));
    expect(dismiss).toHaveBeenCalledTimes(2);
    expect(guard?.mounted()).toBe(true);
    unmount();
    expect(guard?.mounted()).toBe(false);
  });

  it("a failed write frees the guard as well", async () => {
    let fail: (error: Error) => void = () => {};
    const accept = vi.fn(() => new Promise<void>((_, reject) => (fail = reject)).catch(() => undefined));
    render(<Card accept={accept} dismiss={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: "Übernehmen" }));
    await act(async () => fail(new Error("nein")));
    fireEvent.click(screen.getByRole("button", { name: "Übernehmen" }));
    expect(accept).toHaveBeenCalledTimes(2);
  });

  it("settles an answer on the control while it is on screen, and elsewhere once it left", async () => {
    render(<Card accept={() => {}} dismiss={() => {}} />);
    const outcome = () => ({ done: vi.fn(), failed: vi.fn() });
    const [here, elsewhere] = [outcome(), outcome()];
    await act(() => guard!.settle(Promise.resolve("t1"), here, elsewhere));
    await act(() => guard!.settle(Promise.reject(new Error("Nicht erlaubt.")), here, elsewhere));
    expect([here.done.mock.calls, here.failed.mock.calls]).toEqual([[["t1"]], [["Nicht erlaubt."]]]);
    cleanup();
    await guard!.settle(Promise.resolve("t2"), here, elsewhere);
    await guard!.settle(Promise.reject(new Error("")), here, elsewhere);
    expect([elsewhere.done.mock.calls, elsewhere.failed.mock.calls]).toEqual([[["t2"]], [["Unbekannter Fehler."]]]);
  });
});
