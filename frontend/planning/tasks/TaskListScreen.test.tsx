import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ToastProvider } from "../../ui/kit";
import { TaskListScreen } from "./TaskListScreen";

const state = vi.hoisted(() => ({ selection: "w1" as string | null, granted: [] as string[], width: 1280 }));

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useActiveWorkspace: () => ({
    selectedWorkspaceId: state.selection,
    activeWorkspace: state.selection && state.selection !== "ALL" ? { id: state.selection, name: "Nord" } : null,
  }),
  usePermission: (key: string) => state.granted.includes(key),
}));
vi.mock("../../data/session", () => ({ useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }) }));
vi.mock("../../ui/app/header/PageHeader", () => ({
  PageHeader: ({ title, actions, toolbar }: { title: string; actions?: ReactNode; toolbar?: ReactNode }) => (
    <div>
      <h1>{title}</h1>
      {actions}
      {toolbar}
    </div>
  ),
}));
vi.mock("../../ui/theme/breakpoint", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../ui/theme/breakpoint")>()),
  useBreakpoint: () => ({ width: state.width, isDesktop: state.width >= 1024, isTablet: false, isPhone: state.width < 768 }),
}));

const original = globalThis.fetch;
beforeEach(() => {
  globalThis.fetch = (async () =>
    new Response(JSON.stringify([]), { status: 200, headers: { "Content-Type": "application/json" } })) as typeof fetch;
});
afterEach(() => {
  cleanup();
  globalThis.fetch = original;
});

function renderList() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <TaskListScreen />
      </ToastProvider>
    </QueryClientProvider>,
  );
}

describe("TaskListScreen", () => {
  it.each([null, "ALL"])("asks for a workspace under %s", (selection) => {
    state.selection = selection;
    renderList();
    expect(screen.getByText("Bitte Workspace wählen")).toBeInTheDocument();
    expect(screen.getByText("Aufgaben zeigen immer genau einen Arbeitsbereich.")).toBeInTheDocument();
  });

  it.each([
    { granted: ["tasks.read", "tasks.write"], width: 1280, shown: true },
    { granted: ["tasks.read"], width: 1280, shown: false },
    { granted: ["tasks.read", "tasks.write"], width: 800, shown: false },
  ])("'Neue Aufgabe' with $granted at width $width: $shown", async ({ granted, width, shown }) => {
    state.selection = "w1";
    state.granted = granted;
    state.width = width;
    renderList();
    expect(await screen.findByText("Alles erledigt")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Neue Aufgabe" }) !== null).toBe(shown);
  });

  it.each([
    { granted: ["tasks.read", "tasks.write"], text: "Keine offenen Aufgaben – neue legst du über „+“ oder per Schnellerfassung an." },
    { granted: ["tasks.read"], text: "Keine offenen Aufgaben." },
  ])("an empty list with $granted says $text", async ({ granted, text }) => {
    state.selection = "w1";
    state.granted = granted;
    state.width = 1280;
    renderList();
    expect(await screen.findByText(text)).toBeInTheDocument();
  });
});
