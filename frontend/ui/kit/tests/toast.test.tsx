import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ToastProvider, useToast, type ToastApi } from "../ToastProvider";

let api: ToastApi;
function Grab() {
  api = useToast();
  return null;
}

function mount() {
  render(
    <ToastProvider>
      <Grab />
    </ToastProvider>,
  );
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const messages = () => screen.queryAllByRole("alert").map((el) => el.firstChild?.textContent);

describe("toasts", () => {
  it("vanish 4 seconds after their own start", () => {
    mount();
    act(() => api.show("Erste"));
    act(() => vi.advanceTimersByTime(1000));
    act(() => api.show("Zweite", "success"));
    expect(messages()).toEqual(["Erste", "Zweite"]);
    act(() => vi.advanceTimersByTime(2999));
    expect(messages()).toEqual(["Erste", "Zweite"]);
    act(() => vi.advanceTimersByTime(1));
    expect(messages()).toEqual(["Zweite"]);
    act(() => vi.advanceTimersByTime(999));
    expect(messages()).toEqual(["Zweite"]);
    act(() => vi.advanceTimersByTime(1));
    expect(messages()).toEqual([]);
  });

  it("a tap removes only the tapped toast; its timer later does no harm", () => {
    mount();
    act(() => api.show("Erste"));
    act(() => api.show("Zweite"));
    fireEvent.click(screen.getByText("Erste"));
    expect(messages()).toEqual(["Zweite"]);
    act(() => api.show("Dritte"));
    act(() => vi.advanceTimersByTime(4000));
    expect(messages()).toEqual([]);
  });

  it("an action runs its handler and closes its toast in the same press", () => {
    mount();
    const undo = vi.fn();
    act(() => api.show("Aufgabe erledigt", "neutral", [{ label: "Rückgängig", onPress: undo }]));
    act(() => api.show("Andere"));
    fireEvent.click(screen.getByRole("button", { name: "Rückgängig" }));
    expect(undo).toHaveBeenCalledTimes(1);
    expect(messages()).toEqual(["Andere"]);
  });

  it.each([
    ["neutral", "#18181B"],
    ["success", "#16A34A"],
    ["danger", "#DC2626"],
  ] as const)("tone %s colours the left edge %s", (tone, color) => {
    mount();
    act(() => api.show("Text", tone));
    expect(screen.getByRole("alert")).toHaveStyle({ borderLeft: `3px solid ${color}` });
  });

  it("shows many toasts at once in the order shown, the newest last", () => {
    mount();
    act(() => {
      for (let i = 0; i < 6; i++) api.show(`Toast ${i}`);
    });
    expect(messages()).toEqual(["Toast 0", "Toast 1", "Toast 2", "Toast 3", "Toast 4", "Toast 5"]);
  });

  it("useToast outside a provider fails with the German message", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => render(<Grab />)).toThrow("useToast muss innerhalb von <ToastProvider> verwendet werden.");
  });
});
