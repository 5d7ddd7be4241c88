import { cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useGlobalSearchShortcut, useKeyboardShortcut, useQuickCaptureShortcut } from "../shortcuts/useShortcuts";

afterEach(cleanup);

function Host({ enabled, onN, onK, onJ }: { enabled: boolean; onN: () => void; onK: () => void; onJ: () => void }) {
  useKeyboardShortcut("n", enabled, onN);
  useGlobalSearchShortcut(enabled, onK);
  useQuickCaptureShortcut(enabled, onJ);
  return (
    <>
      <input aria-label="feld" />
      <textarea aria-label="text" />
      <div aria-label="editierbar" contentEditable suppressContentEditableWarning />
      <button type="button">knopf</button>
    </>
  );
}

function setup(enabled = true) {
  const spies = { onN: vi.fn(), onK: vi.fn(), onJ: vi.fn() };
  const view = render(<Host enabled={enabled} {...spies} />);
  return { ...spies, view };
}

describe("shortcuts", () => {
  it.each([
    [{ key: "n" }, "onN"],
    [{ key: "N", shiftKey: true }, "onN"],
    [{ key: "k", ctrlKey: true }, "onK"],
    [{ key: "K", metaKey: true }, "onK"],
    [{ key: "j", ctrlKey: true }, "onJ"],
  ] as const)("%o on the page runs %s", (init, spy) => {
    const spies = setup();
    fireEvent.keyDown(document.body, init);
    for (const name of ["onN", "onK", "onJ"] as const) expect(spies[name]).toHaveBeenCalledTimes(name === spy ? 1 : 0);
  });

  it.each([{ key: "n", ctrlKey: true }, { key: "n", metaKey: true }, { key: "n", altKey: true }, { key: "k" }])(
    "%o runs nothing",
    (init) => {
      const spies = setup();
      fireEvent.keyDown(document.body, init);
      expect(spies.onN).not.toHaveBeenCalled();
      expect(spies.onK).not.toHaveBeenCalled();
    },
  );

  it.each(["feld", "text", "editierbar"])("n in %s does nothing, Ctrl+K there still opens and stops the default", (label) => {
    const spies = setup();
    const field = spies.view.getByLabelText(label);
    fireEvent.keyDown(field, { key: "n" });
    expect(spies.onN).not.toHaveBeenCalled();
    const event = new KeyboardEvent("keydown", { key: "k", ctrlKey: true, bubbles: true, cancelable: true });
    field.dispatchEvent(event);
    expect(spies.onK).toHaveBeenCalledTimes(1);
    expect(event.defaultPrevented).toBe(true);
  });

  it("n on a button still opens, with the browser default left alone", () => {
    const spies = setup();
    const event = new KeyboardEvent("keydown", { key: "n", bubbles: true, cancelable: true });
    spies.view.getByText("knopf").dispatchEvent(event);
    expect(spies.onN).toHaveBeenCalledTimes(1);
    expect(event.defaultPrevented).toBe(false);
  });

  it("listens only while enabled", () => {
    const spies = setup(false);
    fireEvent.keyDown(document.body, { key: "n" });
    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    expect(spies.onN).not.toHaveBeenCalled();
    expect(spies.onK).not.toHaveBeenCalled();
    spies.view.rerender(<Host enabled {...spies} />);
    fireEvent.keyDown(document.body, { key: "n" });
    expect(spies.onN).toHaveBeenCalledTimes(1);
    spies.view.unmount();
    fireEvent.keyDown(document.body, { key: "n" });
    expect(spies.onN).toHaveBeenCalledTimes(1);
  });
});
