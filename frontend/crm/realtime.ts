// Change feeds of the leads of a workspace and of one lead's timeline. A change event carries no
// data into the cache: it only marks the matching queries stale, and the cache reads again what
// is on screen.
import { useQueryClient } from "@tanstack/react-query";
import { useTableChanges, type ChangeFeed } from "../data/changeFeed";
import { crmKeys } from "./keys";

const leadsFeed: ChangeFeed = { prefix: "crm-leads-", table: "leads", column: "workspace_id" };
const activitiesFeed: ChangeFeed = { prefix: "crm-lead-activities-", table: "lead_activities", column: "lead_id" };

/** While mounted with a workspace id: every change of its leads refreshes the lists and overviews. */
export function useLeadsRealtime(workspaceId: string | null | undefined): void {
  const client = useQueryClient();
  useTableChanges(leadsFeed, workspaceId, (id) => {
    void client.invalidateQueries({ queryKey: crmKeys.leads(id) });
    void client.invalidateQueries({ queryKey: crmKeys.pipelineOverviews });
  });
}

/** While mounted with a lead id: changes of the lead's timeline refresh it. */
export function useLeadActivitiesRealtime(leadId: string | null | undefined): void {
  const client = useQueryClient();
  useTableChanges(activitiesFeed, leadId, (id) => void client.invalidateQueries({ queryKey: crmKeys.leadActivities(id) }));
}
