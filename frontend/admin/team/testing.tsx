// Shared pieces of the team screens' tests: a stand-in backend behind fetch, demo records and the
// providers the screens expect.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { configure, render } from "@testing-library/react";
import type { ReactNode } from "react";
import type { Role } from "../../data";
import { ToastProvider } from "../../ui/kit";

// The screens wait for real data functions over a stubbed fetch; give them time on a busy machine.
configure({ asyncUtilTimeout: 5000 });

export interface Sent {
  url: URL;
  method: string;
  body: unknown;
}

export type Respond = (sent: Sent) => Response | undefined;

export const json = (body: unknown, status = 200) =>
  new Response(body === null ? null : JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });

/** Answers every request through `respond` (an empty list when it gives nothing) and records it. */
export function stubBackend(respond: Respond): Sent[] {
  const sent: Sent[] = [];
  globalThis.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(typeof input === "string" ? input : input instanceof URL ? input.toString() : input.url);
    const raw = init?.body;
    const request = { url, method: init?.method ?? "GET", body: typeof raw === "string" ? (JSON.parse(raw) as unknown) : undefined };
    sent.push(request);
    return respond(request) ?? json([]);
  }) as typeof fetch;
  return sent;
}

export const rpcCalls = (sent: Sent[], name: string) => sent.filter((s) => s.url.pathname === `/rest/v1/rpc/${name}`).map((s) => s.body);

export const ROLES: Role[] = [
  { key: "admin", label: "Administrator", rank: 100 },
  { key: "sales", label: "Vertrieb", rank: 20 },
  { key: "owner", label: "Inhaber", rank: 1000 },
  { key: "viewer", label: "Lesezugriff", rank: 5 },
];

export const WORKSPACES = [
  { id: "w1", name: "Vertrieb Nord", is_active: true, color: "#2563EB" },
  { id: "w2", name: "Vertrieb Süd", is_active: false },
];

export function renderWithProviders(ui: ReactNode) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>
      <ToastProvider>{children}</ToastProvider>
    </QueryClientProvider>
  );
  return render(ui, { wrapper });
}
