import { act, cleanup, render, screen } from "@testing-library/react";
import { Outlet } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { createFileRouter, FileRouter, loadRouteChunksAhead, routeUrl, setActiveNavigator, type RouteModule } from "../routing";

afterEach(() => {
  cleanup();
  setActiveNavigator(null);
});

/** A route file whose chunk arrives when the test delivers it; `calls` counts the requests. */
function chunk(module: RouteModule) {
  let deliver: () => void = () => {};
  const arrived = new Promise<RouteModule>((resolve) => (deliver = () => resolve(module)));
  const file = { calls: 0, load: () => ((file.calls += 1), arrived), deliver: () => act(async () => deliver()) };
  return file;
}

const Layout = ({ name }: { name: string }) => (
  <div data-testid={`layout-${name}`}>
    <Outlet />
  </div>
);

function signedInArea() {
  const gate = chunk({ default: () => <Layout name="gate" /> });
  const tabs = chunk({ default: () => <Layout name="tabs" /> });
  const crm = chunk({ default: () => <p>CRM-Liste</p> });
  const files = {
    "./_layout.tsx": { default: () => <Layout name="root" /> },
    "./index.tsx": { default: () => <p>Start</p> },
    "./(app)/_layout.tsx": gate.load,
    "./(app)/(tabs)/_layout.tsx": tabs.load,
    "./(app)/(tabs)/crm/index.tsx": crm.load,
  };
  return { gate, tabs, crm, files };
}

describe("chunks of an address", () => {
  it.each([
    ["a start on the address", "/crm", false],
    ["a navigation to it", "/", true],
  ])("%s asks for all its layouts at once, the screen's own only when it draws", async (_case, startAt, navigate) => {
    const { gate, tabs, crm, files } = signedInArea();
    window.history.replaceState(null, "", startAt);
    const router = createFileRouter(files);
    render(<FileRouter router={router} />);
    if (navigate) await act(() => router.navigate(routeUrl("/(app)/(tabs)/crm")));
    expect([gate.calls > 0, tabs.calls > 0, crm.calls]).toEqual([true, true, 0]);
    await gate.deliver();
    await tabs.deliver();
    expect(crm.calls).toBeGreaterThan(0);
    await crm.deliver();
    expect(await screen.findByText("CRM-Liste")).toBeInTheDocument();
    expect(screen.getByTestId("layout-tabs")).toBeInTheDocument();
  });

  it("loads nothing of the signed-in area for an address outside it", () => {
    const { gate, tabs, crm, files } = signedInArea();
    window.history.replaceState(null, "", "/");
    createFileRouter(files);
    expect([gate.calls, tabs.calls, crm.calls]).toEqual([0, 0, 0]);
  });

  it("asks ahead for a route path's layouts, and its screen's too when told", () => {
    const { gate, tabs, crm, files } = signedInArea();
    window.history.replaceState(null, "", "/");
    createFileRouter(files);
    loadRouteChunksAhead("/(app)/(tabs)/crm");
    expect([gate.calls, tabs.calls, crm.calls]).toEqual([1, 1, 0]);
    loadRouteChunksAhead("/(app)/(tabs)/crm", true);
    expect([gate.calls, tabs.calls, crm.calls]).toEqual([1, 1, 1]);
  });

  it("draws chunks that arrived ahead in the route's first render, without their loading stand-in", async () => {
    const { gate, tabs, crm, files } = signedInArea();
    let loadingShown = 0;
    const Loading = () => ((loadingShown += 1), <p>Lädt</p>);
    window.history.replaceState(null, "", "/");
    const router = createFileRouter(files, { loading: Loading });
    render(<FileRouter router={router} />);
    loadRouteChunksAhead("/(app)/(tabs)/crm", true);
    await gate.deliver();
    await tabs.deliver();
    await crm.deliver();
    await act(() => router.navigate(routeUrl("/(app)/(tabs)/crm")));
    expect(screen.getByText("CRM-Liste")).toBeInTheDocument();
    expect(loadingShown).toBe(0);
  });
});
