// "Übersicht": the next step, the lead's properties, closing, documents and the score's reason.
import { cloneElement, type ComponentProps, type ReactElement } from "react";
import { displayNameFor, type WorkspaceMember } from "../../data/members";
import { Avatar, Button, Card, DueLabel, Flag, font, Layers, Link, PropertyRow, ScoreIndicator, singleLine, StatusPill, StickyNote, Target, textStyle, TrendingUp, User, Users, Wallet } from "../../ui/kit";
import { tint, useTheme } from "../../ui/theme";
import type { Lead, LeadStatus } from "../types";
import { labelForSourceType, leadPriorityLabels, leadPriorityTones, stageLabel } from "../vocabulary/labels";
import { formatEuro } from "../../ui/money";
import { LeadClosingActions } from "./LeadClosingActions";
import { LeadDocumentsCard } from "./LeadDocumentsCard";

type PropertyRowProps = ComponentProps<typeof PropertyRow>;

export type OverviewSheet = "stage" | "assignee" | "score" | "note" | "nextAction" | "value" | "lost" | "deactivate";

export interface LeadOverviewTabProps {
  lead: Lead;
  members: readonly WorkspaceMember[] | undefined;
  canWrite: boolean;
  canAssign: boolean;
  statusPending: boolean;
  onOpen: (sheet: OverviewSheet) => void;
  onSetStatus: (status: LeadStatus) => void;
}

export function LeadOverviewTab({ lead, members, canWrite, canAssign, statusPending, onOpen, onSetStatus }: LeadOverviewTabProps) {
  const { colors, space, type } = useTheme();
  const assignee = lead.assigned_to ? members?.find((m) => m.userId === lead.assigned_to) : undefined;
  const assigneeName = lead.assigned_to ? displayNameFor(assignee) : null;
  const rows: { key: string; element: ReactElement<PropertyRowProps> }[] = [];
  const row = (key: string, element: ReactElement<PropertyRowProps>) => rows.push({ key, element });

  row("stage", <PropertyRow icon={Layers} label="Stufe" value={<StatusPill label={stageLabel(lead.pipeline_stages?.name)} />} onPress={canWrite ? () => onOpen("stage") : undefined} />);
  row(
    "assignee",
    <PropertyRow
      icon={User}
      label="Zuständig"
      value={
        <span style={{ display: "inline-flex", alignItems: "center", gap: space.sm, minWidth: 0 }}>
          <Avatar name={assigneeName} size={22} />
          <span style={{ ...singleLine, ...font("500", 14), lineHeight: "20px", color: colors.fg }}>{assigneeName ?? "Nicht zugewiesen"}</span>
        </span>
      }
      onPress={canAssign ? () => onOpen("assignee") : undefined}
    />,
  );
  row("score", <PropertyRow icon={TrendingUp} label="Score" value={<ScoreIndicator score={lead.score} />} onPress={canWrite ? () => onOpen("score") : undefined} />);
  row("priority", <PropertyRow icon={Flag} label="Priorität" value={<StatusPill label={leadPriorityLabels[lead.priority] ?? lead.priority} tone={leadPriorityTones[lead.priority]} />} />);
  if (lead.contacts) {
    row(
      "contact",
      <PropertyRow
        icon={Users}
        label="Hauptkontakt"
        value={
          <span style={{ display: "flex", flexDirection: "column", minWidth: 0 }}>
            <span style={{ ...singleLine, ...font("500", 14), lineHeight: "20px", color: colors.fg }}>{lead.contacts.full_name}</span>
            {lead.contacts.business_email && (
              <span style={{ ...singleLine, ...textStyle(type.caption), color: colors.fgMuted }}>{lead.contacts.business_email}</span>
            )}
          </span>
        }
      />,
    );
  }
  if (lead.potential_value !== null || canWrite) {
    row(
      "value",
      <PropertyRow
        icon={Wallet}
        label="Wert"
        value={lead.potential_value === null ? "Noch kein Wert" : formatEuro(lead.potential_value)}
        onPress={canWrite ? () => onOpen("value") : undefined}
      />,
    );
  }
  row("source", <PropertyRow icon={Link} label="Quelle" value={labelForSourceType(lead.source_type)} />);

  return (
    <div style={{ display: "flex", flexDirection: "column", gap: space.lg, padding: space.lg }}>
      <NextStepBox lead={lead} canWrite={canWrite} onEdit={() => onOpen("nextAction")} />
      {canWrite && (
        <div style={{ display: "flex", flexWrap: "wrap", gap: space.sm }}>
          <Button label="Notiz hinzufügen" icon={StickyNote} size="sm" variant="secondary" onPress={() => onOpen("note")} />
          <Button label="Score setzen" icon={TrendingUp} size="sm" variant="secondary" onPress={() => onOpen("score")} />
        </div>
      )}
      <Card style={{ padding: 0, overflow: "hidden" }}>
        {rows.map(({ key, element }, index) => cloneElement(element, { key, isLast: index === rows.length - 1 }))}
      </Card>
      {canWrite && <LeadClosingActions status={lead.status} isPending={statusPending} onSetStatus={onSetStatus} onLost={() => onOpen("lost")} />}
      <LeadDocumentsCard leadId={lead.id} />
      {lead.score_reason && (
        <Card style={{ display: "flex", flexDirection: "column", gap: space.xs }}>
          <div style={{ ...textStyle(type.caption), color: colors.fgMuted }}>Score-Begründung</div>
          <div style={{ ...textStyle(type.body), whiteSpace: "pre-wrap", overflowWrap: "anywhere" }}>{lead.score_reason}</div>
        </Card>
      )}
      {canWrite && (
        <div>
          <Button label="Lead deaktivieren" size="sm" variant="dangerGhost" onPress={() => onOpen("deactivate")} />
        </div>
      )}
    </div>
  );
}

function NextStepBox({ lead, canWrite, onEdit }: { lead: Lead; canWrite: boolean; onEdit: () => void }) {
  const { colors, space, radius, type } = useTheme();
  const hasStep = Boolean(lead.next_action);
  const iconColor = hasStep ? colors.accent : colors.warning;
  return (
    <div
      style={{
        display: "flex",
        alignItems: "flex-start",
        gap: space.md,
        padding: space.lg,
        borderRadius: radius.md,
        border: `1px solid ${hasStep ? colors.border : tint(colors.warning, "66")}`,
        background: hasStep ? colors.bgElevated : tint(colors.warning, "14"),
      }}
    >
      <span
        style={{
          width: 32,
          height: 32,
          flexShrink: 0,
          borderRadius: radius.sm,
          background: tint(iconColor, "1F"),
          display: "flex",
          alignItems: "center",
          justifyContent: "center",
        }}
      >
        <Target size={16} color={iconColor} aria-hidden="true" />
      </span>
      <div style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", gap: 4 }}>
        <div style={{ ...textStyle(type.caption), color: colors.fgMuted }}>Nächster Schritt</div>
        <div style={{ ...textStyle(type.body), fontWeight: 500, color: colors.fg, whiteSpace: "pre-wrap", overflowWrap: "anywhere" }}>
          {lead.next_action || "Noch nicht festgelegt"}
        </div>
        {hasStep ? (
          <DueLabel iso={lead.next_action_at} emptyLabel="Ohne Datum" />
        ) : (
          <div style={{ ...textStyle(type.caption), color: colors.fgMuted }}>Ohne nächsten Schritt gerät ein Lead leicht in Vergessenheit.</div>
        )}
      </div>
      {canWrite && (
        <Button label={hasStep ? "Ändern" : "Festlegen"} size="sm" variant={hasStep ? "secondary" : "primary"} onPress={onEdit} />
      )}
    </div>
  );
}
