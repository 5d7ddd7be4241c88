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

/** What a change event tells: the row after the change (insert, update), or before it (delete). */
export interface TableChange {
  row: Record<string, unknown>;
}

/** Calls `onChange` for every change of the feed's rows and whenever the feed is back after a gap; returns the end of it. */
export function watchTableChanges(name: string, feed: TableFeed, onChange: (change?: TableChange) => void, onLive?: (live: boolean) => void): () => void {
  rejoinOnOpen();
  let joinedBefore = false;
  const channel: RealtimeChannel = backendClient
    .channel(name)
    .on("postgres_changes", { event: "*", schema: "public", table: feed.table, filter: feed.filter }, (payload) => onChange({ row: rowOf(payload) }))
    .subscribe((status) => {
      if (status !== "SUBSCRIBED") {
        onLive?.(false);
        return;
      }
      onLive?.(true);
      if (joinedBefore) onChange();
      joinedBefore = true;
    });
  return () => {
    onLive?.(false);
    void backendClient.removeChannel(channel);
  };
}

function rowOf(payload: { new?: unknown; old?: unknown }): Record<string, unknown> {
  const row = payload.new && typeof payload.new === "object" && Object.keys(payload.new).length > 0 ? payload.new : payload.old;
  return row && typeof row === "object" ? (row as Record<string, unknown>) : {};
}

// One counter for the whole page, so no two channels ever share a name, also for the same id.
let subscriptions = 0;

/** A feed of one table's rows whose `column` equals an id: channel "<prefix><id>-<n>". */
export interface ChangeFeed {
  prefix: string;
  table: string;
  column: string;
}

export interface FeedHandlers {
  /** A change of a row (`change` set), or the feed back after a gap (no `change`). */
  onChange: (id: string, change?: TableChange) => void;
  /** The channel joined (true), or lost its join or closed (false). */
  onLive?: (id: string, live: boolean) => void;
}

/**
 * While mounted with an id: `onChange` for every change of the rows whose column equals the id,
 * and when the feed is back after a gap (then without a change). A new id opens a new channel.
 */
export function useTableChanges(feed: ChangeFeed, id: string | null | undefined, handlers: FeedHandlers): void {
  const latest = useRef(handlers);
  useEffect(() => {
    latest.current = handlers;
  });
  const { prefix, table, column } = feed;
  useEffect(() => {
    if (!id) return undefined;
    subscriptions += 1;
    return watchTableChanges(
      `${prefix}${id}-${subscriptions}`,
      { table, filter: `${column}=eq.${id}` },
      (change) => latest.current.onChange(id, change),
      (live) => latest.current.onLive?.(id, live),
    );
  }, [prefix, table, column, id]);
}
