// Test page: the real sidebar and detail panel, signed out, with every press written to a log.
import { useState } from "react";
import { createRoot } from "react-dom/client";
import { createMemoryRouter, RouterProvider } from "react-router";
import { QueryCacheProvider, SessionProvider } from "../../../frontend/data";
import { DetailPanel } from "../../../frontend/ui/app/navigation/DetailPanel";
import { Sidebar } from "../../../frontend/ui/app/navigation/Sidebar";
import { useDetailPanelStore } from "../../../frontend/ui/app/navigation/stores";
import { Ellipsis, House } from "../../../frontend/ui/kit";

function Harness() {
  const [log, setLog] = useState<string[]>([]);
  const note = (what: string) => () => setLog((entries) => [...entries, what]);
  return (
    <div style={{ display: "flex", height: "100%", position: "relative" }}>
      <Sidebar
        items={[
          { key: "home", label: "Start", href: "/", icon: House },
          { key: "mehr", label: "Mehr", href: "/", icon: Ellipsis, badge: 3 },
        ]}
        onCreate={note("Neu anlegen")}
        onOpenSearch={note("Suchen")}
        onOpenQuickCapture={note("Schnellerfassung")}
      />
      <main style={{ flex: 1, padding: 24 }}>
        <button type="button" onClick={() => useDetailPanelStore.getState().open("lead", "l1")}>
          Panel öffnen
        </button>
        <output data-testid="log">{log.join(",")}</output>
      </main>
      <DetailPanel />
    </div>
  );
}

const router = createMemoryRouter([{ path: "/", element: <Harness /> }]);
const container = document.getElementById("root");
if (container) {
  createRoot(container).render(
    <QueryCacheProvider>
      <SessionProvider>
        <RouterProvider router={router} />
      </SessionProvider>
    </QueryCacheProvider>,
  );
}
