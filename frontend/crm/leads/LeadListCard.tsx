// One lead as a card: company, score, stage and priority, assignee and next step.
import { useRef } from "react";
import { Avatar, bareButton, DueLabel, ScoreIndicator, singleLine, StatusPill, textStyle, usePressState, useShownText } from "../../ui/kit";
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
  const ref = useRef<HTMLButtonElement>(null);
  const name = useShownText(ref);
  return (
    <button
      type="button"
      className="rivo-focusable"
      ref={ref}
      // Named by all it shows, in its order.
      aria-label={name || company}
      onClick={onPress}
      {...handlers}
      style={{
        ...bareButton,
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
      }}
    >
      <span style={{ display: "flex", alignItems: "flex-start", gap: space.sm, width: "100%" }}>
        <span style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", gap: 2 }}>
          <span style={{ ...textStyle(type.label), ...singleLine, color: colors.fg }}>{company}</span>{" "}
          {place && <span style={{ ...textStyle(type.caption), ...singleLine, color: colors.fgMuted }}>{place}</span>}
        </span>{" "}
        <ScoreIndicator score={lead.score} compact />
      </span>{" "}
      <span style={{ display: "flex", flexWrap: "wrap", gap: 4 }}>
        {!hideStage && lead.pipeline_stages && <StatusPill label={stageLabel(lead.pipeline_stages.name)} tone="neutral" />}{" "}
        <StatusPill label={leadPriorityLabels[lead.priority] ?? lead.priority} tone={leadPriorityTones[lead.priority] ?? "neutral"} />
      </span>{" "}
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
        </span>{" "}
        <span style={{ display: "inline-flex", minWidth: 0, maxWidth: "100%", marginLeft: "auto" }}>
          <NextStep lead={lead} />
        </span>
      </span>
    </button>
  );
}

/** The due label of a dated next step, the text of an undated one, or the warning that none is set. */
export function NextStep({ lead }: { lead: Pick<LeadTableRow, "next_action" | "next_action_at"> }) {
  const { type } = useTheme();
  const { warningText } = useTextShades();
  if (!lead.next_action) return <span style={{ ...textStyle(type.caption), color: warningText, whiteSpace: "nowrap" }}>Kein nächster Schritt</span>;
  return <DueLabel iso={lead.next_action_at} emptyLabel={lead.next_action} />;
}
