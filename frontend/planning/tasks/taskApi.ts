// Task reads and writes through the backend client; every write is a database function.
import { backendClient } from "../../data/client";
import { toBackendError } from "../../data/backendError";
import { containsPattern } from "../../data/search";
import { translateCrmError } from "../../crm";
import { translateTaskError } from "./taskErrors";
import type { CreateTaskParams, Task, TaskListFilters, TaskScope } from "./types";

export const PAGE_SIZE = 25;

export const TASK_LIST_COLUMNS =
  "id, title, description, due_at, start_at, priority, status, completed_at, primary_owner_id, company_id, " +
  "contact_id, lead_id, workspace_id, created_at, companies(name), contacts(full_name), leads(companies(name))";

export const TASK_DETAIL_COLUMNS = "*, companies(id, name), contacts(id, full_name), leads(id, companies(name))";

export interface FetchTasksArgs {
  workspaceId: string;
  scope: TaskScope;
  userId: string | null | undefined;
  page: number;
  filters?: TaskListFilters;
}

export async function fetchTasks({ workspaceId, scope, userId, page, filters = {} }: FetchTasksArgs): Promise<Task[]> {
  let query = backendClient
    .from("tasks")
    .select(TASK_LIST_COLUMNS)
    .eq("workspace_id", workspaceId)
    .is("deleted_at", null);
  if (scope === "mine" && userId) query = query.eq("primary_owner_id", userId);
  if (filters.search) query = query.ilike("title", containsPattern(filters.search));
  if (filters.priority) query = query.eq("priority", filters.priority);
  if (filters.state === "open") query = query.in("status", ["OPEN", "IN_PROGRESS"]);
  if (filters.state === "done") query = query.eq("status", "DONE");
  const { data, error } = await query
    .order("due_at", { ascending: true, nullsFirst: false })
    .order("created_at", { ascending: false })
    .range(page * PAGE_SIZE, page * PAGE_SIZE + PAGE_SIZE - 1);
  if (error) throw toBackendError(error);
  return (data ?? []) as unknown as Task[];
}

export async function fetchTask(taskId: string): Promise<Task> {
  const { data, error } = await backendClient.from("tasks").select(TASK_DETAIL_COLUMNS).eq("id", taskId).single();
  if (error) throw toBackendError(error);
  return data as unknown as Task;
}

/** Absent values are left out of the call, so the function's own defaults apply. */
function present<T extends object>(params: T): Partial<T> {
  return Object.fromEntries(Object.entries(params).filter(([, value]) => value !== undefined)) as Partial<T>;
}

async function callTaskFunction(name: string, params: object, translate = translateTaskError): Promise<unknown> {
  const { data, error } = await backendClient.rpc(name, present(params));
  if (error) throw new Error(translate(error));
  return data;
}

export async function createTask(params: CreateTaskParams): Promise<string> {
  return (await callTaskFunction("create_task", params)) as string;
}

export async function setTaskDueDate(taskId: string, dueAt: string): Promise<void> {
  await callTaskFunction("set_task_due_date", { p_task_id: taskId, p_due_at: dueAt });
}

export async function setTaskPriority(taskId: string, priority: string): Promise<void> {
  await callTaskFunction("set_task_priority", { p_task_id: taskId, p_priority: priority });
}

export async function setTaskStatus(taskId: string, status: string): Promise<void> {
  await callTaskFunction("set_task_status", { p_task_id: taskId, p_status: status });
}

export async function setTaskPrimaryOwner(taskId: string, userId: string): Promise<void> {
  await callTaskFunction("set_task_primary_owner", { p_task_id: taskId, p_user_id: userId });
}

export async function softDeleteTask(taskId: string): Promise<void> {
  await callTaskFunction("soft_delete_task", { p_task_id: taskId });
}

// The company picker reads the CRM's companies.
export { fetchCompanies, type CompanyListRow } from "../../crm";

export interface UpdateTaskInput {
  taskId: string;
  title?: string;
  description?: string;
}

/** An edited text: trimmed, so a cleared field goes as ""; an absent one goes as null (kept as it is). */
const cleaned = (value: string | undefined): string | null => (value === undefined ? null : value.trim());

/** The task edit sheet's save; its refusals read with the CRM's texts, which know its codes. */
export async function updateTask({ taskId, title, description }: UpdateTaskInput): Promise<unknown> {
  const { data, error } = await backendClient.rpc("update_task", { p_task_id: taskId, p_title: cleaned(title), p_description: cleaned(description) });
  if (error) throw new Error(translateCrmError(error), { cause: error });
  return data;
}
