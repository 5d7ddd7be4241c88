// The lead's header: company, status with its follow-up warning, and the company's city.
import { StatusPill, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import type { Lead } from "../types";
import { leadStatusLabels, leadStatusTones } from "../vocabulary/labels";
import { UNKNOWN_COMPANY } from "../timeline/timelineRules";
import { followUpPill } from "./leadRules";

export function LeadHeader({ lead }: { lead: Lead }) {
  const { colors, space, type } = useTheme();
  const warning = followUpPill(lead);
  return (
    <div style={{ display: "flex", flexDirection: "column", gap: space.sm, padding: space.lg, borderBottom: `1px solid ${colors.border}` }}>
      <h1
        style={{
          margin: 0,
          ...textStyle(type.title),
          color: colors.fg,
          display: "-webkit-box",
          WebkitLineClamp: 2,
          WebkitBoxOrient: "vertical",
          overflow: "hidden",
          overflowWrap: "anywhere",
        }}
      >
        {lead.companies?.name || UNKNOWN_COMPANY}
      </h1>
      <div style={{ display: "flex", flexWrap: "wrap", gap: space.sm }}>
        <StatusPill label={leadStatusLabels[lead.status] ?? lead.status} tone={leadStatusTones[lead.status]} />
        {warning && <StatusPill label={warning.label} tone={warning.tone} />}
      </div>
      {lead.companies?.city && <div style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{lead.companies.city}</div>}
    </div>
  );
}
