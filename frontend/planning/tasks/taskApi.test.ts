import { afterEach, describe, expect, it } from "vitest";
import { connectivity } from "../../data/connectivity";
import { DEFAULT_ERROR_FALLBACK } from "../../data/errorTranslator";
import {
  createTask,
  fetchTask,
  fetchTasks,
  setTaskDueDate,
  setTaskPrimaryOwner,
  setTaskPriority,
  setTaskStatus,
  softDeleteTask,
  TASK_LIST_COLUMNS,
  updateTask,
} from "./taskApi";
import { translateTaskError } from "./taskErrors";

interface Sent {
  url: URL;
  method: string;
  body: unknown;
}

const original = globalThis.fetch;
afterEach(() => {
  globalThis.fetch = original;
  connectivity.report(true);
});

function answer(respond: (sent: Sent) => Response = () => json([])): Sent[] {
  const sent: Sent[] = [];
  globalThis.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(typeof input === "string" ? input : input instanceof URL ? input.toString() : input.url);
    const raw = init?.body;
    const request = { url, method: init?.method ?? "GET", body: typeof raw === "string" ? (JSON.parse(raw) as unknown) : undefined };
    sent.push(request);
    return respond(request);
  }) as typeof fetch;
  return sent;
}

function json(body: unknown, status = 200): Response {
  return new Response(body === null ? null : JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
}

describe("fetchTasks", () => {
  it("reads one page of the workspace's undeleted tasks in due order", async () => {
    const sent = answer();
    await fetchTasks({ workspaceId: "w1", scope: "all", userId: "u1", page: 2 });
    const { url } = sent[0]!;
    expect(url.pathname).toBe("/rest/v1/tasks");
    expect(url.searchParams.get("select")).toBe(TASK_LIST_COLUMNS.replace(/\s/g, ""));
    expect(url.searchParams.get("workspace_id")).toBe("eq.w1");
    expect(url.searchParams.get("deleted_at")).toBe("is.null");
    expect(url.searchParams.has("primary_owner_id")).toBe(false);
    expect(url.searchParams.get("order")).toBe("due_at.asc.nullslast,created_at.desc");
    expect([url.searchParams.get("offset"), url.searchParams.get("limit")]).toEqual(["50", "25"]);
  });

  it.each([
    { scope: "mine", userId: "u1", filters: {}, expected: { primary_owner_id: "eq.u1" } },
    { scope: "mine", userId: null, filters: {}, expected: {} },
    { scope: "all", userId: "u1", filters: { search: "Anruf" }, expected: { title: "ilike.%Anruf%" } },
    { scope: "all", userId: "u1", filters: { search: "100%_x" }, expected: { title: "ilike.%100\\%\\_x%" } },
    { scope: "all", userId: "u1", filters: { priority: "HIGH" }, expected: { priority: "eq.HIGH" } },
    { scope: "all", userId: "u1", filters: { state: "open" }, expected: { status: "in.(OPEN,IN_PROGRESS)" } },
    { scope: "all", userId: "u1", filters: { state: "done" }, expected: { status: "eq.DONE" } },
    { scope: "all", userId: "u1", filters: { search: "" }, expected: {} },
  ] as const)("scope $scope, user $userId, filters $filters", async ({ scope, userId, filters, expected }) => {
    const sent = answer();
    await fetchTasks({ workspaceId: "w1", scope, userId, page: 0, filters });
    const params = Object.fromEntries(
      [...sent[0]!.url.searchParams].filter(([k]) => ["primary_owner_id", "title", "priority", "status"].includes(k)),
    );
    expect(params).toEqual(expected);
  });

  it("throws a read error as it comes", async () => {
    answer(() => json({ message: "relation missing", code: "42P01" }, 400));
    await expect(fetchTasks({ workspaceId: "w1", scope: "all", userId: null, page: 0 })).rejects.toMatchObject({
      message: "relation missing",
      code: "42P01",
    });
  });
});

describe("fetchTask", () => {
  it("reads exactly one row by id with its links", async () => {
    const sent = answer(() => json({ id: "t1" }));
    expect(await fetchTask("t1")).toEqual({ id: "t1" });
    const { url } = sent[0]!;
    expect(url.searchParams.get("id")).toBe("eq.t1");
    expect(url.searchParams.get("select")).toBe("*,companies(id,name),contacts(id,full_name),leads(id,companies(name))");
  });
});

describe("task writes", () => {
  it.each([
    { run: () => setTaskDueDate("t1", "2027-01-01T11:00:00.000Z"), fn: "set_task_due_date", body: { p_task_id: "t1", p_due_at: "2027-01-01T11:00:00.000Z" } },
    { run: () => setTaskPriority("t1", "HIGH"), fn: "set_task_priority", body: { p_task_id: "t1", p_priority: "HIGH" } },
    { run: () => setTaskStatus("t1", "DONE"), fn: "set_task_status", body: { p_task_id: "t1", p_status: "DONE" } },
    { run: () => setTaskPrimaryOwner("t1", "u2"), fn: "set_task_primary_owner", body: { p_task_id: "t1", p_user_id: "u2" } },
    { run: () => softDeleteTask("t1"), fn: "soft_delete_task", body: { p_task_id: "t1" } },
    { run: () => updateTask({ taskId: "t1", title: " Neu ", description: "  " }), fn: "update_task", body: { p_task_id: "t1", p_title: "Neu", p_description: "" } },
    { run: () => updateTask({ taskId: "t1" }), fn: "update_task", body: { p_task_id: "t1", p_title: null, p_description: null } },
  ])("$fn sends $body", async ({ run, fn, body }) => {
    const sent = answer(() => json(null, 204));
    await run();
    expect(sent.map((s) => [s.method, s.url.pathname, s.body])).toEqual([["POST", `/rest/v1/rpc/${fn}`, body]]);
  });

  it("createTask leaves absent parameters out and returns the new id", async () => {
    const sent = answer(() => json("new-id"));
    const id = await createTask({ p_workspace_id: "w1", p_title: "Anrufen", p_description: undefined, p_priority: "MEDIUM" });
    expect(id).toBe("new-id");
    expect(sent[0]!.body).toEqual({ p_workspace_id: "w1", p_title: "Anrufen", p_priority: "MEDIUM" });
    expect(Object.keys(sent[0]!.body as object)).not.toContain("p_description");
  });

  it("translates a refusal to the general fallback", async () => {
    answer(() => json({ message: "permission_denied", code: "P0001" }, 400));
    await expect(createTask({ p_workspace_id: "w1", p_title: "x" })).rejects.toThrow(DEFAULT_ERROR_FALLBACK);
  });

  it.each([
    { message: "permission_denied", text: "Du hast dafür keine Berechtigung." },
    { message: "task_not_found", text: "Diese Aufgabe wurde nicht gefunden." },
    { message: "boom", text: DEFAULT_ERROR_FALLBACK },
  ])("the edit's refusal $message reads as the CRM's text", async ({ message, text }) => {
    answer(() => json({ message, code: "P0001" }, 400));
    await expect(updateTask({ taskId: "t1", title: "x" })).rejects.toThrow(text);
  });

  it("answers offline at once with the offline message and sends nothing", async () => {
    const sent = answer();
    connectivity.report(false);
    await expect(setTaskStatus("t1", "DONE")).rejects.toThrow("Keine Internetverbindung. Bearbeiten ist offline nicht möglich.");
    await expect(updateTask({ taskId: "t1", title: "x" })).rejects.toThrow("Keine Internetverbindung. Bearbeiten ist offline nicht möglich.");
    expect(sent).toEqual([]);
  });
});

describe("translateTaskError", () => {
  it.each([
    ["Keine Internetverbindung. Bearbeiten ist offline nicht möglich.", "Keine Internetverbindung. Bearbeiten ist offline nicht möglich."],
    ["permission_denied", DEFAULT_ERROR_FALLBACK],
    ["task_not_found", DEFAULT_ERROR_FALLBACK],
    ["", DEFAULT_ERROR_FALLBACK],
    [null, DEFAULT_ERROR_FALLBACK],
  ])("%s gives %s", (message, expected) => {
    expect(translateTaskError(message)).toBe(expected);
  });

  // A capture links its task to a lead or company that may be deleted before it is saved.
  it.each([
    ["lead_not_found", "Dieser Lead wurde nicht gefunden \u2014 er wurde eventuell bereits entfernt."],
    ["company_not_found", "Dieses Unternehmen wurde nicht gefunden \u2013 es wurde eventuell bereits entfernt."],
  ])("a refused link %s reads %s", (message, expected) => {
    expect(translateTaskError(message)).toBe(expected);
  });
});
