// The page's own stage moves as the leads feed sends them back. A settled move reads the lists
// again at once; its change event, which follows, would read them a second time for nothing. So
// each live feed of the workspace expects the echo of a move and lets exactly that one event pass
// without a refresh. Events come in commit order, so the first event of the moved lead after the
// move's answer is the move's own or an older one, both already in the reread lists; a later
// change of another user always comes after it and refreshes. Where that order cannot be vouched
// for (the feed was not joined throughout, or rejoined), nothing is expected and every event counts.
import type { TableChange } from "../../data/changeFeed";

/** An unanswered echo stops being expected after this long, so a lost event never hides a later one. */
export const ECHO_WAIT_MS = 5000;

interface Expectation {
  leadId: string;
  stageId: string;
  settled: boolean;
  /** An event of the lead at the new stage came while the move was under way. */
  seen: boolean;
  timer?: ReturnType<typeof setTimeout>;
}

/** One subscription of the leads feed of a workspace. */
export class LeadFeedEchoes {
  private live = false;
  private readonly expected = new Set<Expectation>();

  constructor(readonly workspaceId: string) {}

  get isLive(): boolean {
    return this.live;
  }

  setLive(live: boolean): void {
    if (!live) this.forgetAll();
    this.live = live;
  }

  /** Whether `change` is the echo of a settled own move, whose lists were read after it already. */
  absorbs(change: TableChange | undefined): boolean {
    if (!change) {
      // Back after a gap: the events of the gap are lost, the order no longer vouched for.
      this.forgetAll();
      return false;
    }
    const leadId = change.row.id;
    const atStage = (e: Expectation) => change.row.pipeline_stage_id === e.stageId;
    let echo = false;
    for (const e of this.expected) {
      if (e.leadId !== leadId) continue;
      if (!e.settled) {
        if (atStage(e)) e.seen = true;
        continue;
      }
      // The first event of the lead after the answer: the move's own, or one committed before it.
      this.forget(e);
      echo ||= atStage(e);
    }
    return echo;
  }

  expect(leadId: string, stageId: string): Expectation {
    const e: Expectation = { leadId, stageId, settled: false, seen: false };
    this.expected.add(e);
    return e;
  }

  /** The move answered; false when this feed already refreshed the lists after the move was saved. */
  settle(e: Expectation, saved: boolean): boolean {
    if (!this.expected.has(e)) return true;
    if (!saved || e.seen) {
      this.forget(e);
      return !saved;
    }
    e.settled = true;
    e.timer = setTimeout(() => this.forget(e), ECHO_WAIT_MS);
    return true;
  }

  private forget(e: Expectation): void {
    clearTimeout(e.timer);
    this.expected.delete(e);
  }

  private forgetAll(): void {
    for (const e of this.expected) this.forget(e);
  }
}

const feeds = new Set<LeadFeedEchoes>();

export function addLeadFeed(feed: LeadFeedEchoes): () => void {
  feeds.add(feed);
  return () => {
    feed.setLive(false);
    feeds.delete(feed);
  };
}

/**
 * A stage move begins: the live feeds of the workspace expect its echo. `settle` tells whether
 * the lists still need their refresh (false only when every live feed already refreshed them
 * after the saved move).
 */
export function beginStageMove(workspaceId: string, leadId: string, stageId: string): { settle: (saved: boolean) => boolean } {
  const watching = [...feeds].filter((feed) => feed.workspaceId === workspaceId && feed.isLive).map((feed) => ({ feed, e: feed.expect(leadId, stageId) }));
  return {
    settle: (saved) => watching.map(({ feed, e }) => feed.settle(e, saved)).reduce((need, one) => need || one, watching.length === 0),
  };
}
