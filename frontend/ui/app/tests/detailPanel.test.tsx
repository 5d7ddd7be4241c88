import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { setWindowWidth } from "../../kit/tests/testUtils";
import { DetailPanel } from "../navigation/DetailPanel";
import { detailPanelScreens } from "../navigation/detailPanelScreens";
import { useDetailPanelStore } from "../navigation/stores";
import { useOpenLeadDetail } from "../navigation/useOpenLeadDetail";

detailPanelScreens.lead = ({ id }) => <p data-testid="lead">{id}</p>;

afterEach(() => {
  cleanup();
  act(() => useDetailPanelStore.getState().close());
});

function mount(extra?: ReactNode) {
  let opener: ((id: string) => void) | undefined;
  function Page() {
    opener = useOpenLeadDetail();
    return (
      <>
        <DetailPanel />
        {extra}
      </>
    );
  }
  const router = createMemoryRouter([{ path: "*", element: <Page /> }], { initialEntries: ["/crm"] });
  render(<RouterProvider router={router} />);
  return { router, open: (id: string) => act(() => opener?.(id)) };
}

describe("detail panel", () => {
  it("opens a lead beside the screen on wide windows and replaces it in place", () => {
    setWindowWidth(1280);
    const { router, open } = mount();
    open("a");
    expect(screen.getByTestId("lead").textContent).toBe("a");
    open("b");
    expect(screen.getAllByTestId("lead").map((e) => e.textContent)).toEqual(["b"]);
    expect(router.state.location.pathname).toBe("/crm");
  });

  it("pushes the lead route on narrow windows", async () => {
    setWindowWidth(800);
    const { router, open } = mount();
    open("c");
    await act(async () => {});
    expect(router.state.location.pathname).toBe("/crm/lead/c");
    expect(screen.queryByTestId("lead")).toBeNull();
  });

  it("closes on its button, on Escape and on any route change", async () => {
    setWindowWidth(1280);
    const { router, open } = mount();
    open("a");
    fireEvent.click(screen.getByRole("button", { name: "Panel schließen" }));
    expect(screen.queryByTestId("lead")).toBeNull();
    open("a");
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(screen.queryByTestId("lead")).toBeNull();
    open("a");
    await act(() => router.navigate("/aufgaben"));
    expect(screen.queryByTestId("lead")).toBeNull();
  });
});

describe("sidebar store", () => {
  it("keeps only the collapsed flag, in the shared store format", async () => {
    const { useSidebarStore } = await import("../navigation/stores");
    act(() => useSidebarStore.getState().setCollapsed(true));
    expect(localStorage.getItem("rivo.sidebar")).toBe('{"state":{"collapsed":true},"version":0}');
    act(() => useSidebarStore.getState().setCollapsed(false));
  });

  it("starts expanded when the stored value cannot be read", async () => {
    const { useSidebarStore } = await import("../navigation/stores");
    localStorage.setItem("rivo.sidebar", '{"state":{"collapsed":"ja"},"version":0}');
    await act(() => useSidebarStore.persist.rehydrate());
    expect(useSidebarStore.getState().collapsed).toBe(false);
    localStorage.setItem("rivo.sidebar", "kein json");
    await act(() => useSidebarStore.persist.rehydrate());
    expect(useSidebarStore.getState().collapsed).toBe(false);
  });
});
