// One lead as a card: company, score, stage and priority, assignee and next step.
import { describeDueDate } from "../../ui/dates";
import { Avatar, bareButton, DueLabel, ScoreIndicator, singleLine, StatusPill, textStyle, spokenName, usePressState } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";
import type { LeadTableRow } from "../types";
import { leadPriorityLabels, leadPriorityTones, stageLabel } from "../vocabulary/labels";

export const UNKNOWN_COMPANY = "Unbekanntes Unternehmen";

export interface LeadListCardProps {
  lead: LeadTableRow;
  assigneeName: string | null;
  onPress: () => void;
  hideStage?: boolean;
}

export function LeadListCard({ lead, assigneeName, onPress, hideStage = false }: LeadListCardProps) {
  const { colors, radius, space, type } = useTheme();
  const { hovered, pressed, handlers } = usePressState();
  const company = lead.companies?.name ?? UNKNOWN_COMPANY;
  const place = [lead.companies?.city, lead.companies?.league].filter(Boolean).join(" · ");
  // The card is one button named by its company and score, laid over the whole card; the rest of
  // what the card shows is its description. So the name is what the button's own text says, even
  // where a board column cuts the card short.
  const details = spokenName(
    place,
    !hideStage && lead.pipeline_stages && stageLabel(lead.pipeline_stages.name),
    leadPriorityLabels[lead.priority] ?? lead.priority,
    assigneeName ?? "Nicht zugewiesen",
    nextStepText(lead),
  );
  return (
    <div
      {...handlers}
      style={{
        position: "relative",
        display: "flex",
        flexDirection: "column",
        gap: space.sm,
        padding: space.md,
        width: "100%",
        boxSizing: "border-box",
        textAlign: "left",
        background: colors.bgElevated,
        border: `1px solid ${hovered ? colors.fgMuted : colors.border}`,
        borderRadius: radius.md,
        opacity: pressed ? 0.9 : 1,
        cursor: "pointer",
      }}
    >
      <span style={{ display: "flex", alignItems: "flex-start", gap: space.sm, width: "100%" }}>
        <span style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", gap: 2 }}>
          <button
            type="button"
            className="rivo-stretched"
            aria-label={`${company}, Score ${lead.score ?? "keiner"}`}
            aria-description={details || undefined}
            onClick={onPress}
            style={{ ...bareButton, ...textStyle(type.label), ...singleLine, display: "block", width: "100%", textAlign: "left", color: colors.fg, cursor: "pointer" }}
          >
            {company}
          </button>
          {place && <span style={{ ...textStyle(type.caption), ...singleLine, color: colors.fgMuted }}>{place}</span>}
        </span>
        <ScoreIndicator score={lead.score} compact />
      </span>
      <span style={{ display: "flex", flexWrap: "wrap", gap: 4 }}>
        {!hideStage && lead.pipeline_stages && <StatusPill label={stageLabel(lead.pipeline_stages.name)} tone="neutral" />}
        <StatusPill label={leadPriorityLabels[lead.priority] ?? lead.priority} tone={leadPriorityTones[lead.priority] ?? "neutral"} />
      </span>
      <span
        style={{
          display: "flex",
          // In a board column "Nicht zugewiesen" and "Kein nächster Schritt" do not fit side by side:
          // the next step then takes a line of its own, at the right, rather than cutting the name.
          flexWrap: "wrap",
          alignItems: "center",
          justifyContent: "space-between",
          gap: `4px ${space.sm}px`,
          width: "100%",
          paddingTop: space.sm,
          borderTop: `1px solid ${colors.border}`,
        }}
      >
        <span style={{ display: "inline-flex", alignItems: "center", gap: 6, minWidth: 0, maxWidth: "100%" }}>
          <Avatar name={assigneeName} size={20} />
          <span style={{ ...textStyle(type.caption), ...singleLine, color: assigneeName ? colors.fg : colors.fgMuted }}>
            {assigneeName ?? "Nicht zugewiesen"}
          </span>
        </span>
        <span style={{ display: "inline-flex", minWidth: 0, maxWidth: "100%", marginLeft: "auto" }}>
          <NextStep lead={lead} />
        </span>
      </span>
    </div>
  );
}

/** What `NextStep` shows, as text. */
function nextStepText(lead: Pick<LeadTableRow, "next_action" | "next_action_at">): string {
  if (!lead.next_action) return "Kein nächster Schritt";
  const due = describeDueDate(lead.next_action_at);
  return due.tone === "none" ? lead.next_action : due.label;
}

/** The due label of a dated next step, the text of an undated one, or the warning that none is set. */
export function NextStep({ lead }: { lead: Pick<LeadTableRow, "next_action" | "next_action_at"> }) {
  const { type } = useTheme();
  const { warningText } = useTextShades();
  if (!lead.next_action) return <span style={{ ...textStyle(type.caption), color: warningText, whiteSpace: "nowrap" }}>Kein nächster Schritt</span>;
  return <DueLabel iso={lead.next_action_at} emptyLabel={lead.next_action} />;
}
