// What the CRM screens' tests share: the providers the screens expect, a recording backend behind
// fetch, and the navigator that records where a screen went.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { configure, render } from "@testing-library/react";
import type { ReactNode } from "react";
import { vi } from "vitest";
import { installFakeFetch, jsonResponse, type FakeRoute } from "../../data/testing/fakeFetch";
import { setActiveNavigator } from "../../ui/app/routing";
import { ToastProvider } from "../../ui/kit";

// The screens wait for real data functions over a stubbed fetch; give them time on a busy machine.
configure({ asyncUtilTimeout: 5000 });

export { jsonResponse };

/** Answers through `route` (an empty list where it gives nothing); `rpc(name)` lists the bodies sent to one function. */
export function fakeBackend(route: (url: URL, method: string) => Response | Promise<Response> | undefined) {
  const fake = installFakeFetch(((url, method) => route(url, method) ?? jsonResponse([])) as FakeRoute);
  const rpc = (name: string) => fake.requests.filter((r) => new URL(r.url).pathname === `/rest/v1/rpc/${name}`).map((r) => r.body);
  return { ...fake, rpc };
}

export const rpcName = (url: URL) => (url.pathname.startsWith("/rest/v1/rpc/") ? url.pathname.slice("/rest/v1/rpc/".length) : null);

/** A backend error as the gateway sends it. */
export const backendError = (code: string, status = 400) => jsonResponse({ code: "P0001", message: code, details: null, hint: null }, status);

export function renderScreen(ui: ReactNode) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const navigate = vi.fn();
  setActiveNavigator({ navigate } as never);
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>
      <ToastProvider>{children}</ToastProvider>
    </QueryClientProvider>
  );
  return { ...render(ui, { wrapper }), client, navigate };
}
