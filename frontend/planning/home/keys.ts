// The home screen's query keys: queries and invalidations of the briefing take their keys from here.
export const briefingKeys = {
  all: ["briefing"] as const,
  workspace: (workspaceId: string) => ["briefing", workspaceId] as const,
};
