// The floor of the entry script: the libraries the page's entry cannot do without (React DOM, the
// router, TanStack Query, the backend's client), each used once, and nothing of the page itself.
// bench/bundle/report.mjs builds it with the page's own build settings.
import { createClient } from "@supabase/supabase-js";
import { QueryClient, QueryClientProvider, useQuery } from "@tanstack/react-query";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { createBrowserRouter, RouterProvider } from "react-router";

const backend = createClient("http://backend.invalid", "floor-key", { auth: { persistSession: true, flowType: "pkce" } });
const queryClient = new QueryClient();

function Home() {
  const session = useQuery({ queryKey: ["session"], queryFn: async () => (await backend.auth.getSession()).data.session });
  return <p>{session.data ? "signed in" : "signed out"}</p>;
}

const router = createBrowserRouter([{ path: "/", element: <Home /> }]);
const container = document.getElementById("root");
if (container) {
  createRoot(container).render(
    <StrictMode>
      <QueryClientProvider client={queryClient}>
        <RouterProvider router={router} />
      </QueryClientProvider>
    </StrictMode>,
  );
}
