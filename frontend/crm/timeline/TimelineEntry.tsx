// One row of a lead's timeline: a stripe in the type's tone, the title and time, the description.
import type { ReactNode } from "react";
import { textStyle, toneColor } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { shortGermanDateTime } from "../lead/leadRules";
import type { LeadActivity } from "../types";
import { describeActivity } from "../vocabulary/describeActivity";
import { timelineEntryTitle, timelineStripeTone } from "./timelineRules";

export function TimelineEntry({ activity, actions }: { activity: LeadActivity; actions?: ReactNode }) {
  const { colors, space, type } = useTheme();
  const description = describeActivity(activity.activity_type, activity.description);
  return (
    <div role="listitem" data-activity-type={activity.activity_type} style={{ display: "flex", gap: space.md, padding: `${space.sm}px 0` }}>
      <span aria-hidden="true" style={{ width: 3, borderRadius: 2, flexShrink: 0, background: toneColor(timelineStripeTone(activity.activity_type), colors) }} />
      <div style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", gap: 2 }}>
        <div style={{ display: "flex", alignItems: "baseline", gap: space.sm }}>
          <span style={{ flex: 1, minWidth: 0, ...textStyle(type.body), fontWeight: 500, color: colors.fg, overflowWrap: "anywhere" }}>
            {timelineEntryTitle(activity)}
          </span>
          <span style={{ ...textStyle(type.caption), color: colors.fgSubtle, whiteSpace: "nowrap" }}>{shortGermanDateTime(activity.occurred_at)}</span>
        </div>
        {description && (
          <div style={{ ...textStyle(type.body), color: colors.fgMuted, whiteSpace: "pre-wrap", overflowWrap: "anywhere" }}>{description}</div>
        )}
        {actions}
      </div>
    </div>
  );
}
