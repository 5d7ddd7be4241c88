// The lead list's four filter chips, each with its select sheet.
import { useState } from "react";
import { displayNameFor, oneRowPerUser, type WorkspaceMember } from "../../data/members";
import { FilterChip, SelectSheet, type SelectOption } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import type { LeadListFilters, LeadPriority, LeadStatus, PipelineStage } from "../types";
import { leadPriorityLabels, leadPriorityOptions, leadStatusLabels, leadStatusOptions, stageLabel } from "../vocabulary/labels";
import { withFilter, type FilterField } from "./leadFilters";

export interface LeadFilterBarProps {
  filters: LeadListFilters;
  onChange: (filters: LeadListFilters) => void;
  stages: readonly PipelineStage[];
  members: readonly WorkspaceMember[];
  /** Offered only where the list can filter by assignee. */
  showAssignee?: boolean;
  inset?: number;
}

interface Chip {
  field: FilterField;
  name: string;
  sheetTitle: string;
  options: SelectOption[];
  /** The chip's text while the field is set. */
  labelOf: (value: string) => string;
}

export function LeadFilterBar({ filters, onChange, stages, members, showAssignee = true, inset }: LeadFilterBarProps) {
  const { space } = useTheme();
  const [open, setOpen] = useState<FilterField | null>(null);
  const chips: Chip[] = [
    {
      field: "stageId",
      name: "Stufe",
      sheetTitle: "Nach Stufe filtern",
      options: stages.map((s) => ({ value: s.id, label: stageLabel(s.name) })),
      labelOf: (id) => {
        const stage = stages.find((s) => s.id === id);
        return stage ? stageLabel(stage.name) : "–";
      },
    },
    {
      field: "assigneeId",
      name: "Zuständig",
      sheetTitle: "Nach zuständiger Person filtern",
      options: oneRowPerUser(members).map((m) => ({ value: m.userId, label: displayNameFor(m) })),
      labelOf: (id) => {
        const member = members.find((m) => m.userId === id);
        return member ? displayNameFor(member) : "Unbekannt";
      },
    },
    {
      field: "priority",
      name: "Priorität",
      sheetTitle: "Nach Priorität filtern",
      options: leadPriorityOptions.map((p) => ({ value: p, label: leadPriorityLabels[p] })),
      labelOf: (p) => leadPriorityLabels[p as LeadPriority] ?? p,
    },
    {
      field: "status",
      name: "Status",
      sheetTitle: "Nach Status filtern",
      options: leadStatusOptions.map((s) => ({ value: s, label: leadStatusLabels[s] })),
      labelOf: (s) => leadStatusLabels[s as LeadStatus] ?? s,
    },
  ];
  const shown = chips.filter((chip) => showAssignee || chip.field !== "assigneeId");
  const openChip = shown.find((chip) => chip.field === open);
  return (
    <>
      <div style={{ display: "flex", gap: space.sm, overflowX: "auto", paddingLeft: inset ?? space.lg, paddingRight: inset ?? space.lg }}>
        {shown.map((chip) => {
          const value = filters[chip.field];
          return <FilterChip key={chip.field} label={value ? chip.labelOf(value) : chip.name} active={Boolean(value)} onPress={() => setOpen(chip.field)} />;
        })}
      </div>
      {openChip && (
        <SelectSheet
          visible
          title={openChip.sheetTitle}
          options={openChip.options}
          selectedValue={filters[openChip.field] ?? null}
          clearLabel="Alle"
          onSelect={(value) => onChange(withFilter(filters, openChip.field, value as never))}
          onClose={() => setOpen(null)}
        />
      )}
    </>
  );
}
