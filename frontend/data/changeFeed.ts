// Change feeds of table rows. A feed that was away (the server restarted, the connection dropped)
// is not sent the changes made meanwhile, so its return counts as a change too; and it returns as
// soon as the connection does, not on its own slower schedule.
import type { RealtimeChannel } from "@supabase/supabase-js";
import { useEffect, useRef } from "react";
import { backendClient } from "./client";

export interface TableFeed {
  table: string;
  /** The row filter, for example "workspace_id=eq.<id>". */
  filter: string;
}

// Channels that lost their join wait up to ten seconds to try again, also once the connection is
// back: they try a moment after it. Hooked in with the first feed, not when the module loads, so
// a page (or a test) that never opens a feed never touches the connection.
let rejoinOnOpenHooked = false;
function rejoinOnOpen(): void {
  if (rejoinOnOpenHooked) return;
  rejoinOnOpenHooked = true;
  backendClient.realtime.stateChangeCallbacks.open.push(() => {
    for (const channel of backendClient.getChannels()) {
      if (channel.state !== "errored") continue;
      channel.rejoinTimer.reset();
      channel.rejoinTimer.scheduleTimeout();
    }
  });
}

/** Calls `onChange` for every change of the feed's rows and whenever the feed is back after a gap; returns the end of it. */
export function watchTableChanges(name: string, feed: TableFeed, onChange: () => void): () => void {
  rejoinOnOpen();
  let joinedBefore = false;
  const channel: RealtimeChannel = backendClient
    .channel(name)
    .on("postgres_changes", { event: "*", schema: "public", table: feed.table, filter: feed.filter }, () => onChange())
    .subscribe((status) => {
      if (status !== "SUBSCRIBED") return;
      if (joinedBefore) onChange();
      joinedBefore = true;
    });
  return () => {
    void backendClient.removeChannel(channel);
  };
}

// One counter for the whole page, so no two channels ever share a name, also for the same id.
let subscriptions = 0;

/** A feed of one table's rows whose `column` equals an id: channel "<prefix><id>-<n>". */
export interface ChangeFeed {
  prefix: string;
  table: string;
  column: string;
}

/**
 * While mounted with an id: `onChange` for every change of the rows whose column equals the id,
 * and when the feed is back after a gap. A new id opens a new channel.
 */
export function useTableChanges(feed: ChangeFeed, id: string | null | undefined, onChange: (id: string) => void): void {
  const latest = useRef(onChange);
  useEffect(() => {
    latest.current = onChange;
  });
  const { prefix, table, column } = feed;
  useEffect(() => {
    if (!id) return undefined;
    subscriptions += 1;
    return watchTableChanges(`${prefix}${id}-${subscriptions}`, { table, filter: `${column}=eq.${id}` }, () => latest.current(id));
  }, [prefix, table, column, id]);
}
