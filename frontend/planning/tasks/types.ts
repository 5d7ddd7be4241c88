// The task record and the parameters of its create function.
export type TaskPriority = "LOW" | "MEDIUM" | "HIGH" | "URGENT";
export type TaskStatus = "OPEN" | "IN_PROGRESS" | "DONE" | "CANCELLED";

export interface Task {
  id: string;
  title: string;
  description: string | null;
  due_at: string | null;
  start_at: string | null;
  /** A priority code; the backend may know codes this page has no label for. */
  priority: string;
  status: string;
  completed_at: string | null;
  primary_owner_id: string | null;
  company_id: string | null;
  contact_id: string | null;
  lead_id: string | null;
  workspace_id: string;
  created_at: string;
  companies: { id?: string; name: string } | null;
  contacts: { id?: string; full_name: string } | null;
  leads: { id?: string; companies: { name: string } | null } | null;
  /** Only the detail read carries the JSON metadata. */
  metadata?: unknown;
}

export interface CreateTaskParams {
  p_workspace_id: string;
  p_title: string;
  p_description?: string;
  p_due_at?: string;
  p_priority?: string;
  p_company_id?: string;
  p_lead_id?: string;
  p_primary_owner_id?: string;
}

export interface TaskMetadata {
  source?: string;
  email_thread_id?: string;
}

export type TaskScope = "mine" | "all";

export interface TaskListFilters {
  search?: string;
  priority?: string;
  state?: "open" | "done";
}

/** The conversation a task made from a mail belongs to, or null. */
export function emailThreadOf(metadata: unknown): string | null {
  if (metadata === null || typeof metadata !== "object" || Array.isArray(metadata)) return null;
  const { source, email_thread_id: thread } = metadata as Record<string, unknown>;
  return source === "email" && typeof thread === "string" ? thread : null;
}
