import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { connectivity } from "../../../data/connectivity";
import { AppErrorBoundary } from "../AppErrorBoundary";
import { OFFLINE_TEXT, OfflineBanner } from "../OfflineBanner";
import { workspaceLabel } from "../header/workspaceLabel";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("error boundary", () => {
  it("replaces the page with the error screen and renders again on retry", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    let broken = true;
    function Child() {
      if (broken) throw new Error("kaputt");
      return <p>wieder da</p>;
    }
    render(
      <AppErrorBoundary>
        <Child />
      </AppErrorBoundary>,
    );
    expect(screen.getByText("Die App ist auf einen unerwarteten Fehler gestoßen. Bitte versuche es erneut.")).toBeInTheDocument();
    expect(error).toHaveBeenCalledWith("Unbehandelter Fehler:", expect.any(Error), expect.any(String));
    broken = false;
    fireEvent.click(screen.getByRole("button", { name: "Erneut versuchen" }));
    expect(screen.getByText("wieder da")).toBeInTheDocument();
  });
});

describe("offline banner", () => {
  it("shows while the network is gone and goes when it returns", () => {
    render(<OfflineBanner />);
    expect(screen.queryByRole("alert")).toBeNull();
    act(() => connectivity.report(false));
    expect(screen.getByRole("alert")).toHaveTextContent(OFFLINE_TEXT);
    act(() => connectivity.report(true));
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("workspace label", () => {
  const nord = { id: "n", name: "Nord", is_active: true };
  it.each([
    ["ALL", null, "Alle Arbeitsbereiche"],
    ["n", nord, "Nord"],
    ["unbekannt", null, "…"],
    [null, null, "…"],
  ] as const)("%s → %s", (selection, active, label) => {
    expect(workspaceLabel(selection, active)).toBe(label);
  });
});
