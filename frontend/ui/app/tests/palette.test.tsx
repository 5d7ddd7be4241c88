import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { GlobalSearchResult } from "../palette/globalSearch";

const search = vi.hoisted(() => ({
  state: { data: undefined as GlobalSearchResult[] | undefined, isError: false },
  calls: [] as Array<[string | null | undefined, string, boolean | undefined]>,
}));
vi.mock("../palette/globalSearch", async (original) => ({
  ...(await original<typeof import("../palette/globalSearch")>()),
  useGlobalSearch: (workspaceId: string, text: string, allowed?: boolean) => {
    search.calls.push([workspaceId, text, allowed]);
    return search.state;
  },
}));
vi.mock("../../../data", () => ({ usePermission: () => true }));

import { CommandPalette, PALETTE_HINT } from "../palette/CommandPalette";

const hits: GlobalSearchResult[] = [
  { id: "c1", kind: "company", title: "Acme GmbH", subtitle: "Kiel", href: "/(app)/(tabs)/crm/companies/c1" },
  { id: "l1", kind: "lead", title: "Acme GmbH", href: "/(app)/(tabs)/crm/lead/l1" },
];

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  search.state = { data: undefined, isError: false };
  search.calls = [];
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function open() {
  const onClose = vi.fn();
  const router = createMemoryRouter(
    [
      { path: "/", element: <CommandPalette visible workspaceId="w1" onClose={onClose} /> },
      { path: "*", element: <p>ziel</p> },
    ],
    { initialEntries: ["/"] },
  );
  render(<RouterProvider router={router} />);
  return { onClose, router, input: screen.getByRole("combobox", { name: "Globale Suche" }) };
}

describe("command palette", () => {
  it("starts empty and focused with the hint; blanks keep the hint", () => {
    const { input } = open();
    expect(input).toHaveValue("");
    expect(input).toHaveFocus();
    expect(screen.getByText(PALETTE_HINT)).toBeInTheDocument();
    fireEvent.change(input, { target: { value: "   " } });
    expect(screen.getByText(PALETTE_HINT)).toBeInTheDocument();
  });

  it("searches the text as it stood 250 ms after the last keystroke", () => {
    const { input } = open();
    fireEvent.change(input, { target: { value: "Ac" } });
    fireEvent.change(input, { target: { value: "Acme" } });
    expect(screen.getByLabelText("Suche läuft")).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(249));
    expect(search.calls.at(-1)).toEqual(["w1", "", true]);
    act(() => vi.advanceTimersByTime(1));
    expect(search.calls.at(-1)).toEqual(["w1", "Acme", true]);
  });

  it.each([
    ["an empty answer", { data: [], isError: false }],
    ["a failed search", { data: undefined, isError: true }],
  ])("shows the no-hit line for %s", (_name, state) => {
    search.state = state;
    const { input } = open();
    fireEvent.change(input, { target: { value: "zzz" } });
    act(() => vi.advanceTimersByTime(250));
    expect(screen.getByText('Keine Treffer für „zzz".')).toBeInTheDocument();
  });

  it("lists hits with their kind and opens the chosen one after closing", async () => {
    search.state = { data: hits, isError: false };
    const { input, onClose, router } = open();
    fireEvent.change(input, { target: { value: "acme" } });
    expect(screen.getByRole("option", { name: "Unternehmen: Acme GmbH" })).toHaveTextContent("Kiel");
    fireEvent.click(screen.getByRole("option", { name: "Lead: Acme GmbH" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    await act(async () => {});
    expect(router.state.location.pathname).toBe("/crm/lead/l1");
  });

  it("closes on Escape and on the backdrop, not on presses inside", () => {
    const { onClose } = open();
    fireEvent.click(screen.getByRole("dialog", { name: "Globale Suche" }));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Schließen" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("moves through the hits with the arrow keys and opens the pointed one with Enter", async () => {
    search.state = { data: hits, isError: false };
    const { onClose, router, input } = open();
    fireEvent.change(input, { target: { value: "Acme" } });
    act(() => vi.advanceTimersByTime(250));
    const pointed = () => screen.getAllByRole("option").findIndex((row) => row.getAttribute("aria-selected") === "true");
    expect(pointed()).toBe(-1);
    fireEvent.keyDown(input, { key: "ArrowDown" });
    expect(pointed()).toBe(0);
    expect(input).toHaveAttribute("aria-activedescendant", screen.getAllByRole("option")[0]!.id);
    fireEvent.keyDown(input, { key: "ArrowDown" });
    expect(pointed()).toBe(1);
    fireEvent.keyDown(input, { key: "ArrowDown" });
    expect(pointed()).toBe(0);
    fireEvent.keyDown(input, { key: "ArrowUp" });
    expect(pointed()).toBe(1);
    fireEvent.keyDown(input, { key: "Enter" });
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(router.state.location.pathname).toBe("/crm/lead/l1");
  });
});
