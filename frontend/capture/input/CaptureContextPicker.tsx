// "Bezug wählen": today's appointments and a lead search; or no context at all.
import { useMemo, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { searchLeadsForPicker } from "../../crm";
import { fetchEvents } from "../../planning/calendar";
import { useDebouncedValue } from "../../ui/hooks/useDebouncedValue";
import { Briefcase, Button, Calendar, Input, ListItem, Sheet, Spinner, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { contextFromEvent } from "../captureContext";
import { captureReadKeys } from "../keys";
import type { CaptureContext } from "../types";

export interface CaptureContextPickerProps {
  visible: boolean;
  workspaceId: string;
  onSelect: (context: CaptureContext | null) => void;
  onClose: () => void;
}

/** Local midnight of the day, as ISO text. */
function midnightOf(date: Date, addDays = 0): string {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + addDays).toISOString();
}

const hhmm = new Intl.DateTimeFormat("de-DE", { hour: "2-digit", minute: "2-digit" });

export function CaptureContextPicker({ visible, workspaceId, onSelect, onClose }: CaptureContextPickerProps) {
  const { colors, space, type } = useTheme();
  const [search, setSearch] = useState("");
  const debounced = useDebouncedValue(search, 350);
  const rangeStart = useMemo(() => midnightOf(new Date()), []);
  const events = useQuery({
    queryKey: captureReadKeys.pickerEvents(workspaceId, rangeStart),
    queryFn: () => fetchEvents({ workspaceId, rangeStart, rangeEnd: midnightOf(new Date(rangeStart), 1) }),
    enabled: visible,
  });
  const leads = useQuery({
    queryKey: captureReadKeys.pickerLeads(workspaceId, debounced),
    queryFn: () => searchLeadsForPicker({ workspaceId, search: debounced }),
    enabled: visible,
  });
  const choose = (context: CaptureContext | null) => {
    onSelect(context);
    onClose();
  };
  const timed = (events.data ?? []).filter((e) => !e.all_day);
  const heading = { ...textStyle(type.label), color: colors.fgMuted, padding: `${space.md}px ${space.lg}px ${space.xs}px` };

  return (
    <Sheet visible={visible} onClose={onClose} maxHeightPercent={80} accessibilityLabel="Bezug wählen">
      <div style={{ padding: `${space.lg}px ${space.lg}px 0` }}>
        <h2 style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>Bezug wählen</h2>
        <p style={{ margin: `${space.xs}px 0 0`, ...textStyle(type.body), color: colors.fgMuted }}>Alles ohne eigene Zuordnung landet bei diesem Termin bzw. Lead.</p>
      </div>
      <div role="heading" aria-level={3} style={heading}>
        Termine heute
      </div>
      {events.isPending ? (
        <div style={{ padding: space.md, display: "flex", justifyContent: "center" }}>
          <Spinner color={colors.accent} label="Termine werden geladen" />
        </div>
      ) : timed.length === 0 ? (
        <div style={{ padding: `0 ${space.lg}px`, ...textStyle(type.body), color: colors.fgMuted }}>Heute keine Termine.</div>
      ) : (
        timed.map((event) => (
          <ListItem
            key={event.id}
            title={event.title}
            subtitle={[hhmm.format(new Date(event.start_at)), event.companies?.name].filter(Boolean).join(" · ")}
            leading={<Calendar size={16} color={colors.fgMuted} aria-hidden="true" />}
            onPress={() => choose(contextFromEvent(event, false))}
          />
        ))
      )}
      <div role="heading" aria-level={3} style={heading}>
        Lead
      </div>
      <div style={{ padding: `0 ${space.lg}px ${space.sm}px` }}>
        <Input label="Firma suchen" hideLabel placeholder="Firma suchen" value={search} onChangeText={setSearch} autoCapitalize="none" />
      </div>
      {(leads.data ?? []).map((lead) => {
        const name = lead.companies?.name ?? null;
        const title = name ?? "Lead";
        return (
          <ListItem
            key={lead.id}
            title={name ?? "Unbekanntes Unternehmen"}
            subtitle={lead.score !== null && lead.score !== undefined ? `Score ${lead.score}` : undefined}
            leading={<Briefcase size={16} color={colors.fgMuted} aria-hidden="true" />}
            onPress={() => {
              const context: CaptureContext = { kind: "lead", title, leadName: title, companyName: title, leadId: lead.id };
              if (lead.company_id) context.companyId = lead.company_id;
              choose(context);
            }}
          />
        );
      })}
      <div style={{ padding: space.lg }}>
        <Button label="Ohne Bezug erfassen" variant="ghost" onPress={() => choose(null)} />
      </div>
    </Sheet>
  );
}
