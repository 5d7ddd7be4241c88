// Quick capture's query keys. The local inbox lives under ["quickcapture", "local-inbox", workspace],
// one entry per account below it; the other families are their owners' (tasks, calendar, CRM).
export const captureKeys = {
  all: ["quickcapture"] as const,
  localInboxOfWorkspace: (workspaceId: string) => ["quickcapture", "local-inbox", workspaceId] as const,
  localInbox: (workspaceId: string, userId: string) => ["quickcapture", "local-inbox", workspaceId, userId] as const,
};

// The daily briefing is read by the home screen; a save marks it stale.
export const briefingKey = (workspaceId: string) => ["briefing", workspaceId] as const;

// Capture's own event and lead reads lie under the calendar and CRM families, so every calendar or
// CRM invalidation of the workspace refreshes them too.
export const captureReadKeys = {
  contextEvents: (workspaceId: string, rangeStart: string) => ["calendar", workspaceId, "capture-context", rangeStart] as const,
  pickerEvents: (workspaceId: string, rangeStart: string) => ["calendar", workspaceId, "capture-picker", rangeStart] as const,
  pickerLeads: (workspaceId: string, search: string) => ["crm", workspaceId, "capture-picker-leads", search] as const,
};
