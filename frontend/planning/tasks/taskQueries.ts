// Cached task queries and the mutations that mark them stale. No mutation updates the cache itself.
import { useInfiniteQuery, useMutation, useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import {
  createTask,
  fetchTask,
  fetchTasks,
  PAGE_SIZE,
  setTaskDueDate,
  setTaskPrimaryOwner,
  setTaskPriority,
  setTaskStatus,
  softDeleteTask,
  updateTask,
  type UpdateTaskInput,
} from "./taskApi";
import type { CreateTaskParams, Task, TaskListFilters, TaskScope } from "./types";

/** The task feature's query keys: queries and invalidations both take their keys from here. */
export const taskKeys = {
  all: ["tasks"] as const,
  workspace: (workspaceId: string) => ["tasks", workspaceId] as const,
  list: (workspaceId: string, scope: TaskScope, userId: string | null | undefined, filters: TaskListFilters) =>
    ["tasks", workspaceId, scope, userId ?? null, filters] as const,
  detail: (taskId: string) => ["tasks", "detail", taskId] as const,
};

// The daily briefing lists tasks too; a task change marks it stale (its own feature reads it).
const briefingKeys = {
  all: ["briefing"] as const,
  workspace: (workspaceId: string) => ["briefing", workspaceId] as const,
};

/** A next page exists while the last one was full; its number is the count of pages loaded. */
export function nextTaskPage(lastPage: readonly unknown[], allPages: readonly unknown[]): number | undefined {
  return lastPage.length === PAGE_SIZE ? allPages.length : undefined;
}

export function useTasks(
  workspaceId: string | null | undefined,
  scope: TaskScope,
  userId: string | null | undefined,
  filters: TaskListFilters = {},
) {
  return useInfiniteQuery({
    queryKey: taskKeys.list(workspaceId ?? "", scope, userId, filters),
    queryFn: ({ pageParam }) => fetchTasks({ workspaceId: workspaceId as string, scope, userId, page: pageParam, filters }),
    initialPageParam: 0,
    getNextPageParam: (lastPage: Task[], allPages: Task[][]) => nextTaskPage(lastPage, allPages),
    enabled: Boolean(workspaceId) && (scope === "all" || Boolean(userId)),
  });
}

export function useTask(taskId: string | null | undefined) {
  return useQuery({
    queryKey: taskKeys.detail(taskId ?? ""),
    queryFn: () => fetchTask(taskId as string),
    enabled: Boolean(taskId),
  });
}

function invalidateTask(client: QueryClient, workspaceId: string, taskId: string) {
  return Promise.all([
    client.invalidateQueries({ queryKey: taskKeys.workspace(workspaceId) }),
    client.invalidateQueries({ queryKey: taskKeys.detail(taskId) }),
  ]);
}

export function useCreateTask(workspaceId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (params: CreateTaskParams) => createTask(params),
    onSuccess: () => void client.invalidateQueries({ queryKey: taskKeys.workspace(workspaceId) }),
  });
}

function useTaskWrite<V>(workspaceId: string, taskId: string, write: (taskId: string, value: V) => Promise<void>) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (value: V) => write(taskId, value),
    onSuccess: () => void invalidateTask(client, workspaceId, taskId),
  });
}

export const useSetTaskDueDate = (workspaceId: string, taskId: string) => useTaskWrite(workspaceId, taskId, setTaskDueDate);
export const useSetTaskPriority = (workspaceId: string, taskId: string) => useTaskWrite(workspaceId, taskId, setTaskPriority);
export const useSetTaskStatus = (workspaceId: string, taskId: string) => useTaskWrite(workspaceId, taskId, setTaskStatus);
export const useSetTaskPrimaryOwner = (workspaceId: string, taskId: string) =>
  useTaskWrite(workspaceId, taskId, setTaskPrimaryOwner);

export function useSoftDeleteTask(workspaceId: string, taskId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: () => softDeleteTask(taskId),
    onSuccess: () => void invalidateTask(client, workspaceId, taskId),
  });
}

export function useToggleTaskDone(workspaceId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ taskId, done }: { taskId: string; done: boolean }) => setTaskStatus(taskId, done ? "DONE" : "OPEN"),
    onSuccess: (_data, { taskId }) =>
      void Promise.all([
        invalidateTask(client, workspaceId, taskId),
        client.invalidateQueries({ queryKey: briefingKeys.workspace(workspaceId) }),
      ]),
  });
}

/** The edit sheet's save refreshes every task and briefing key of every workspace. */
export function useUpdateTask() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (input: UpdateTaskInput) => updateTask(input),
    onSuccess: () =>
      void Promise.all([client.invalidateQueries({ queryKey: taskKeys.all }), client.invalidateQueries({ queryKey: briefingKeys.all })]),
  });
}
