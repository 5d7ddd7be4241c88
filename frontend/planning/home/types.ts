// The daily briefing as the home screen uses it, after normalisation of the backend's reply.

export interface BriefingPriority {
  /** An upper-case code such as TASK_OVERDUE; the backend may send codes this page has no label for. */
  kind?: string;
  title: string;
  reason: string;
  entity_type: string | null;
  entity_id: string | null;
}

export interface DailyBriefing {
  greeting_name: string | null;
  /** Count key → number, in the order of the reply; null when the reply held no counts. */
  counts: Record<string, number> | null;
  priorities: BriefingPriority[];
}
