import { QueryClientProvider, useQuery } from "@tanstack/react-query";
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { mustClearLocalData } from "./localReset";
import { QUERY_CACHE_KEY, queryClient } from "./queryClient";
import { SessionProvider, useAuthSession } from "./session";
import { useWorkspaceStore } from "./workspaceStore";

type Listener = (event: string, session: unknown) => void;
const auth = vi.hoisted(() => ({
  stored: null as unknown,
  listeners: [] as Array<(event: string, session: unknown) => void>,
  getUserCalls: 0,
}));

vi.mock("./client", () => ({
  backendClient: {
    auth: {
      getSession: async () => ({ data: { session: auth.stored } }),
      onAuthStateChange: (listener: Listener) => {
        auth.listeners.push(listener);
        return { data: { subscription: { unsubscribe: () => auth.listeners.splice(auth.listeners.indexOf(listener), 1) } } };
      },
      getUser: async () => {
        auth.getUserCalls++;
        return { data: { user: null } };
      },
    },
  },
}));

const sessionOf = (id: string) => ({ access_token: "t", user: { id, email: `${id}@x.test` } });

function fillLocalData() {
  queryClient.setQueryData(["bootstrap", "u1"], { any: 1 });
  localStorage.setItem(QUERY_CACHE_KEY, "{}");
  useWorkspaceStore.getState().setSelectedWorkspaceId("w1");
}

function expectCleared(cleared: boolean) {
  expect(queryClient.getQueryData(["bootstrap", "u1"]) === undefined).toBe(cleared);
  expect(localStorage.getItem(QUERY_CACHE_KEY) === null).toBe(cleared);
  expect(useWorkspaceStore.getState().selectedWorkspaceId === null).toBe(cleared);
}

function Probe() {
  const { session, isLoading } = useAuthSession();
  return <p>{isLoading ? "loading" : ((session as { user: { id: string } } | null)?.user.id ?? "signed-out")}</p>;
}

// Reads a user-bound query as soon as a session is there, like the app layout's bootstrap.
function UserQuery() {
  const { session } = useAuthSession();
  const id = (session as { user: { id: string } } | null)?.user.id;
  const query = useQuery({ queryKey: ["user-data", id], queryFn: async () => `data of ${id}`, enabled: Boolean(id) });
  return <p data-testid="user-data">{query.data ?? ""}</p>;
}

async function mount() {
  render(
    <QueryClientProvider client={queryClient}>
      <SessionProvider>
        <Probe />
        <UserQuery />
      </SessionProvider>
    </QueryClientProvider>,
  );
  await screen.findByText(/^(u\d|signed-out)$/);
}

function emit(event: string, session: unknown) {
  act(() => auth.listeners.forEach((listener) => listener(event, session)));
}

afterEach(() => {
  cleanup();
  queryClient.clear();
  localStorage.clear();
  auth.stored = null;
});

describe("mustClearLocalData", () => {
  it.each([
    { previous: undefined, next: "u1", clear: false },
    { previous: undefined, next: null, clear: true },
    { previous: "u1", next: "u1", clear: false },
    { previous: "u1", next: null, clear: true },
    { previous: "u1", next: "u2", clear: true },
    { previous: null, next: "u1", clear: true },
  ])("from $previous to $next clears: $clear", ({ previous, next, clear }) => {
    expect(mustClearLocalData(previous, next)).toBe(clear);
  });
});

describe("SessionProvider", () => {
  it("keeps local data for the restored user and across token refreshes", async () => {
    auth.stored = sessionOf("u1");
    fillLocalData();
    await mount();
    emit("TOKEN_REFRESHED", sessionOf("u1"));
    expectCleared(false);
  });

  it("clears selection, cache and persisted copy when another user signs in", async () => {
    auth.stored = sessionOf("u1");
    fillLocalData();
    await mount();
    emit("SIGNED_IN", sessionOf("u2"));
    await screen.findByText("u2");
    expectCleared(true);
    // The new user's own query, started by the screen, survives the clearing.
    await screen.findByText("data of u2");
    expect(queryClient.getQueryData(["user-data", "u2"])).toBe("data of u2");
  });

  it("clears them when the session ends, however it ends", async () => {
    auth.stored = sessionOf("u1");
    fillLocalData();
    await mount();
    emit("SIGNED_OUT", null);
    await screen.findByText("signed-out");
    expectCleared(true);
  });

  it("clears them when the page starts signed out", async () => {
    fillLocalData();
    await mount();
    expectCleared(true);
  });

  it("asks the backend for the user each time the page becomes visible again", async () => {
    auth.stored = sessionOf("u1");
    await mount();
    const before = auth.getUserCalls;
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
    document.dispatchEvent(new Event("visibilitychange"));
    expect(auth.getUserCalls).toBe(before + 1);
  });
});
