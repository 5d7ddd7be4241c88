import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Dialog, Sheet } from "../kit";
import { pressKey } from "../kit/tests/testUtils";
import { useLayer } from "./useLayer";

function Panel({ onEscape }: { onEscape: () => void }) {
  useLayer({ active: true, kind: "panel", onEscape });
  return <div>Detailbereich</div>;
}

/** A page with a detail panel, a sheet and a dialog opened from inside the sheet. */
function Page({ onLog }: { onLog: (event: string) => void }) {
  const [panel, setPanel] = useState(true);
  const [sheet, setSheet] = useState(false);
  const [dialog, setDialog] = useState(false);
  return (
    <div>
      {panel && <Panel onEscape={() => (onLog("panel"), setPanel(false))} />}
      <button onClick={() => setSheet(true)}>Blatt öffnen</button>
      <Sheet visible={sheet} onClose={() => (onLog("sheet"), setSheet(false))}>
        <input aria-label="Feld im Blatt" />
        <button onClick={() => setDialog(true)}>Dialog öffnen</button>
      </Sheet>
      <Dialog visible={dialog} title="Löschen?" onCancel={() => (onLog("dialog"), setDialog(false))} onConfirm={() => {}} />
    </div>
  );
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("Escape dispatcher", () => {
  it("closes only the topmost layer per press: dialog, then sheet, then panel", () => {
    const log: string[] = [];
    render(<Page onLog={(e) => log.push(e)} />);
    fireEvent.click(screen.getByText("Blatt öffnen"));
    fireEvent.click(screen.getByText("Dialog öffnen"));
    expect(screen.getByRole("dialog", { name: "Löschen?" })).toBeInTheDocument();

    pressKey("Escape");
    expect(log).toEqual(["dialog"]);
    expect(screen.queryByRole("dialog", { name: "Löschen?" })).toBeNull();
    expect(screen.getByLabelText("Feld im Blatt")).toBeInTheDocument();

    pressKey("Escape");
    expect(log).toEqual(["dialog", "sheet"]);
    expect(screen.getByText("Detailbereich")).toBeInTheDocument();

    pressKey("Escape");
    expect(log).toEqual(["dialog", "sheet", "panel"]);
    expect(screen.queryByText("Detailbereich")).toBeNull();

    pressKey("Escape");
    expect(log).toEqual(["dialog", "sheet", "panel"]);
  });

  it("ignores the key-up and the repeats of a press whose key-down was used", () => {
    const log: string[] = [];
    render(<Page onLog={(e) => log.push(e)} />);
    fireEvent.click(screen.getByText("Blatt öffnen"));
    fireEvent.click(screen.getByText("Dialog öffnen"));
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    fireEvent.keyDown(document.activeElement!, { key: "Escape", repeat: true });
    fireEvent.keyDown(document.activeElement!, { key: "Escape", repeat: true });
    fireEvent.keyUp(document.activeElement!, { key: "Escape" });
    expect(log).toEqual(["dialog"]);
  });

  it("treats a lone key-up (key-down seen by another window) as a press", () => {
    const log: string[] = [];
    render(<Page onLog={(e) => log.push(e)} />);
    fireEvent.click(screen.getByText("Blatt öffnen"));
    fireEvent.keyUp(document.activeElement!, { key: "Escape" });
    expect(log).toEqual(["sheet"]);
  });

  it("stops a used press from reaching the page's own key listeners", () => {
    const pageListener = vi.fn();
    document.addEventListener("keydown", pageListener);
    render(<Page onLog={() => {}} />);
    fireEvent.click(screen.getByText("Blatt öffnen"));
    pressKey("Escape");
    expect(pageListener).not.toHaveBeenCalled();
    document.removeEventListener("keydown", pageListener);
  });

  it("leaves other keys alone", () => {
    const log: string[] = [];
    render(<Page onLog={(e) => log.push(e)} />);
    fireEvent.click(screen.getByText("Blatt öffnen"));
    pressKey("Enter");
    pressKey("a");
    expect(log).toEqual([]);
  });
});

describe("focus", () => {
  it("moves into an opened overlay and returns to the opener when it closes", () => {
    render(<Page onLog={() => {}} />);
    const opener = screen.getByText("Blatt öffnen");
    opener.focus();
    fireEvent.click(opener);
    const sheet = screen.getByRole("dialog");
    expect(sheet.contains(document.activeElement)).toBe(true);

    const innerOpener = screen.getByText("Dialog öffnen");
    innerOpener.focus();
    fireEvent.click(innerOpener);
    const dialog = screen.getByRole("dialog", { name: "Löschen?" });
    expect(dialog.contains(document.activeElement)).toBe(true);

    pressKey("Escape");
    expect(document.activeElement).toBe(innerOpener);
    pressKey("Escape");
    expect(document.activeElement).toBe(opener);
  });

  it("keeps Tab inside the topmost overlay", () => {
    render(<Page onLog={() => {}} />);
    fireEvent.click(screen.getByText("Blatt öffnen"));
    const field = screen.getByLabelText("Feld im Blatt");
    const button = screen.getByText("Dialog öffnen");
    button.focus();
    fireEvent.keyDown(button, { key: "Tab" });
    expect(document.activeElement).toBe(field);
    fireEvent.keyDown(field, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(button);
  });

  it("pulls focus that wanders below the topmost overlay back into it", () => {
    render(<Page onLog={() => {}} />);
    const opener = screen.getByText("Blatt öffnen");
    fireEvent.click(opener);
    act(() => opener.focus());
    expect(screen.getByRole("dialog").contains(document.activeElement)).toBe(true);
  });

  it("gives the focus back to the overlay below when the opener is gone", () => {
    function Nested() {
      const [top, setTop] = useState(true);
      const ref = useRef<HTMLButtonElement>(null);
      return (
        <>
          <Sheet visible onClose={() => {}}>
            <button ref={ref}>Unten</button>
          </Sheet>
          <Dialog visible={top} title="Oben" onCancel={() => setTop(false)} />
        </>
      );
    }
    render(<Nested />);
    pressKey("Escape");
    expect(screen.getByRole("dialog").contains(document.activeElement)).toBe(true);
  });
});
