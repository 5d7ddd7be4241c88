import { act, cleanup, render, screen } from "@testing-library/react";
import { createMemoryRouter, Outlet, RouterProvider } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { buildRouteTree, routeIdOfFile, routeUrl, segmentsOfRouteId, useRouteParams, useSegments, type RouteModule } from "../routing";

afterEach(cleanup);

describe("routeUrl", () => {
  it.each([
    ["/(app)/(tabs)/home", undefined, "/home"],
    ["/(app)/(tabs)/crm/lead/42", undefined, "/crm/lead/42"],
    ["/(app)/(tabs)/crm/index", undefined, "/crm"],
    ["/", undefined, "/"],
    ["/(auth)/invite", { token: "a b&c" }, "/invite?token=a+b%26c"],
    ["/(auth)/reset-password", { code: "x", skip: undefined }, "/reset-password?code=x"],
    ["/(app)/no-organization", { token: "" }, "/no-organization?token="],
  ] as const)("%s %o → %s", (path, params, url) => {
    expect(routeUrl(path, params)).toBe(url);
  });
});

describe("route segments", () => {
  it.each([
    ["(app)/(tabs)/crm/index", ["(app)", "(tabs)", "crm"]],
    ["(app)/(tabs)/crm/lead/[id]", ["(app)", "(tabs)", "crm", "lead", "[id]"]],
    ["(app)/_layout", ["(app)"]],
    ["+not-found", ["+not-found"]],
  ])("%s", (id, segments) => {
    expect(segmentsOfRouteId(id)).toEqual(segments);
  });

  it("names route files by their path below routes/", () => {
    expect(routeIdOfFile("../routes/(app)/(tabs)/crm/lead/[id].tsx")).toBe("(app)/(tabs)/crm/lead/[id]");
    expect(routeIdOfFile("../../routes/_layout.tsx")).toBe("_layout");
  });
});

function Probe() {
  const segments = useSegments();
  const params = useRouteParams();
  return <p data-testid="probe">{`${segments.join("|")} ${JSON.stringify(params)}`}</p>;
}

function Layout({ name }: { name: string }) {
  return (
    <div data-testid={`layout-${name}`}>
      <Outlet />
    </div>
  );
}

const files = {
  "../routes/_layout.tsx": { default: () => <Layout name="root" /> },
  "../routes/index.tsx": { default: Probe },
  "../routes/+not-found.tsx": { default: () => <p data-testid="probe">not found</p> },
  "../routes/(app)/_layout.tsx": { default: () => <Layout name="app" /> },
  "../routes/(app)/(tabs)/crm/index.tsx": { default: Probe },
  "../routes/(app)/(tabs)/crm/lead/[id].tsx": { default: Probe },
  "../routes/(auth)/invite.tsx": { default: Probe },
};

function show(url: string) {
  const router = createMemoryRouter(buildRouteTree(files), { initialEntries: [url] });
  render(<RouterProvider router={router} />);
  return router;
}

describe("route tree", () => {
  it.each([
    ["/crm", "(app)|(tabs)|crm {}"],
    ["/crm/lead/7", '(app)|(tabs)|crm|lead|[id] {"id":"7"}'],
    ["/invite?token=T%201", '(auth)|invite {"token":"T 1"}'],
    ["/", " {}"],
    ["/nirgends/wo", "not found"],
  ])("%s shows its file with the segments of its route", (url, text) => {
    show(url);
    expect(screen.getByTestId("probe").textContent).toBe(text);
    expect(screen.getByTestId("layout-root")).toBeInTheDocument();
  });

  it("wraps the screens of a group in its layout", () => {
    show("/crm/lead/1");
    expect(screen.getByTestId("layout-app")).toBeInTheDocument();
    cleanup();
    show("/invite");
    expect(screen.queryByTestId("layout-app")).toBeNull();
  });

  it("navigates by full route paths", async () => {
    const router = show("/crm");
    await act(() => router.navigate(routeUrl("/(app)/(tabs)/crm/lead/99")));
    expect(screen.getByTestId("probe").textContent).toContain('"id":"99"');
  });
});

describe("screens with chunks of their own", () => {
  it("show the loading component in the screen's place until their code is there", async () => {
    let deliver: (module: RouteModule) => void = () => {};
    const chunk = new Promise<RouteModule>((resolve) => (deliver = resolve));
    const router = createMemoryRouter(
      buildRouteTree(
        {
          "../routes/_layout.tsx": { default: () => <Layout name="root" /> },
          "../routes/(app)/(tabs)/aufgaben/index.tsx": () => chunk,
        },
        { loading: () => <p>lädt</p> },
      ),
      { initialEntries: ["/aufgaben"] },
    );
    render(<RouterProvider router={router} />);
    expect(await screen.findByText("lädt")).toBeInTheDocument();
    expect(screen.getByTestId("layout-root")).toBeInTheDocument();
    await act(async () => deliver({ default: () => <p>Aufgabenliste</p> }));
    expect(await screen.findByText("Aufgabenliste")).toBeInTheDocument();
    expect(screen.queryByText("lädt")).toBeNull();
  });

  it("show an error with a retry when their code cannot be loaded, and load it on retry", async () => {
    let attempts = 0;
    const load = () => {
      attempts += 1;
      return attempts === 1 ? Promise.reject(new TypeError("Failed to fetch dynamically imported module")) : Promise.resolve({ default: () => <p>Einstellungen</p> });
    };
    const router = createMemoryRouter(buildRouteTree({ "../routes/mehr/einstellungen.tsx": load }), {
      initialEntries: ["/mehr/einstellungen"],
    });
    render(<RouterProvider router={router} />);
    expect(await screen.findByText("Diese Ansicht konnte nicht geladen werden.")).toBeInTheDocument();
    await act(async () => screen.getByRole("button", { name: "Erneut versuchen" }).click());
    expect(await screen.findByText("Einstellungen")).toBeInTheDocument();
    expect(attempts).toBe(2);
  });
});
