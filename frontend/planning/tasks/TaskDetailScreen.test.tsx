import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ToastProvider } from "../../ui/kit";
import { emulateScrollAreaHeight } from "../../ui/kit/tests/testUtils";
import { installFakeFetch, jsonResponse } from "../../data/testing/fakeFetch";
import { TaskDetailScreen } from "./TaskDetailScreen";

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useActiveWorkspace: () => ({ selectedWorkspaceId: "w1", activeWorkspace: { id: "w1", name: "Vertrieb Nord" } }),
  usePermissionIn: () => true,
}));
vi.mock("../../data/session", () => ({
  useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }),
}));
vi.mock("../../data/members", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data/members")>()),
  useWorkspaceMembers: () => ({ data: [{ userId: "u1", fullName: "Anna Albrecht", email: "anna@x.test", roleKey: "sales" }], isPending: false }),
}));

let restore = () => {};
let restoreHeight = () => {};
afterEach(() => {
  cleanup();
  restore();
  restoreHeight();
});

const TASK = {
  id: "t1",
  workspace_id: "w1",
  title: "Angebot nachfassen",
  description: null,
  status: "OPEN",
  priority: "MEDIUM",
  due_at: null,
  company_id: null,
  contact_id: null,
  lead_id: null,
  metadata: null,
  created_at: "2026-12-01T09:00:00Z",
  deleted_at: null,
  companies: null,
  contacts: null,
};

function show(ownerId: string | null) {
  const backend = installFakeFetch((url) =>
    url.pathname === "/rest/v1/tasks" ? jsonResponse({ ...TASK, primary_owner_id: ownerId }) : jsonResponse([]),
  );
  restore = backend.restore;
  restoreHeight = emulateScrollAreaHeight();
  render(
    <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
      <ToastProvider>
        <TaskDetailScreen taskId="t1" />
      </ToastProvider>
    </QueryClientProvider>,
  );
}

describe("TaskDetailScreen's owner sheet", { timeout: 30_000 }, () => {
  it.each([
    { owner: "a loaded member", ownerId: "u1", name: "Anna Albrecht", marked: ["Anna Albrecht"] },
    { owner: "a former member", ownerId: "u9", name: "Unbekannt", marked: [] },
    { owner: "nobody", ownerId: null, name: "Niemandem zugewiesen", marked: ["Niemandem zugewiesen"] },
  ])("marks only the current owner for $owner", async ({ ownerId, name, marked }) => {
    show(ownerId);
    fireEvent.click(await screen.findByRole("button", { name: new RegExp(`^Zuständig`) }));
    const sheet = await screen.findByRole("dialog", { name: "Zuständige Person wählen" });
    const rows = within(sheet).queryAllByRole("option", { selected: true });
    expect(rows.map((b) => b.textContent?.trim())).toEqual(marked);
    expect(screen.getAllByText(name).length).toBeGreaterThan(0);
  });
});
