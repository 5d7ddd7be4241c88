import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { createBrowserRouter, RouterProvider } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { buildRouteTree, goBackOr, pushRoute, setActiveNavigator } from "../routing";

afterEach(() => {
  cleanup();
  setActiveNavigator(null);
});

const Where = () => <p data-testid="where">{window.location.pathname}</p>;
const files = {
  "../routes/a.tsx": { default: Where },
  "../routes/b.tsx": { default: Where },
  "../routes/(app)/c.tsx": { default: Where },
};

function start(path: string) {
  window.history.replaceState(null, "", path);
  const router = createBrowserRouter(buildRouteTree(files));
  setActiveNavigator(router);
  render(<RouterProvider router={router} />);
  return router;
}

describe("goBackOr", () => {
  it("replaces the first screen of the history with the given path", async () => {
    const router = start("/a");
    await act(async () => goBackOr("/(app)/c"));
    expect(router.state.location.pathname).toBe("/c");
    expect(router.state.historyAction).toBe("REPLACE");
  });

  it("goes back one screen when there is one", async () => {
    const router = start("/a");
    await act(async () => pushRoute("/b"));
    expect(screen.getByTestId("where").textContent).toBe("/b");
    act(() => goBackOr("/(app)/c"));
    // Going back is answered by the browser's popstate, some time later.
    await waitFor(() => expect(router.state.location.pathname).toBe("/a"));
    expect(router.state.historyAction).toBe("POP");
  });
});

describe("start address", () => {
  it("treats the host's /index.html as the page's root", async () => {
    const { createFileRouter } = await import("../routing");
    window.history.replaceState(null, "", "/index.html?x=1");
    const router = createFileRouter({ "../routes/index.tsx": { default: Where } });
    expect(router.state.location.pathname).toBe("/");
    expect(router.state.location.search).toBe("?x=1");
  });
});
