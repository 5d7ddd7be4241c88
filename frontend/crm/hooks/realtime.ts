// Change feeds of the leads of a workspace and of one lead's timeline. A change event carries no
// data into the cache: it only marks the matching queries stale, and the cache reads again what
// is on screen.
import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useEffect } from "react";
import { watchTableChanges } from "../../data/changeFeed";
import { crmKeys } from "../keys";

// One counter for the whole page, so no two channels ever share a name, also for the same id.
let subscriptions = 0;

interface Feed {
  prefix: string;
  table: string;
  column: string;
  onChange: (client: QueryClient, id: string) => void;
}

function useChangeFeed(feed: Feed, id: string | null | undefined) {
  const client = useQueryClient();
  useEffect(() => {
    if (!id) return undefined;
    subscriptions += 1;
    return watchTableChanges(`${feed.prefix}${id}-${subscriptions}`, { table: feed.table, filter: `${feed.column}=eq.${id}` }, () =>
      feed.onChange(client, id),
    );
  }, [client, feed, id]);
}

const leadsFeed: Feed = {
  prefix: "crm-leads-",
  table: "leads",
  column: "workspace_id",
  onChange: (client, workspaceId) => {
    void client.invalidateQueries({ queryKey: crmKeys.leads(workspaceId) });
    void client.invalidateQueries({ queryKey: crmKeys.pipelineOverviews });
  },
};

const activitiesFeed: Feed = {
  prefix: "crm-lead-activities-",
  table: "lead_activities",
  column: "lead_id",
  onChange: (client, leadId) => void client.invalidateQueries({ queryKey: crmKeys.leadActivities(leadId) }),
};

/** While mounted with a workspace id: other users' lead changes refresh the lists and overviews. */
export const useLeadsRealtime = (workspaceId: string | null | undefined) => useChangeFeed(leadsFeed, workspaceId);

/** While mounted with a lead id: changes of the lead's timeline refresh it. */
export const useLeadActivitiesRealtime = (leadId: string | null | undefined) => useChangeFeed(activitiesFeed, leadId);
