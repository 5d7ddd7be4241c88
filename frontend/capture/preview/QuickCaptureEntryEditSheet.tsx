// "Eintrag bearbeiten": type, title, date, company and lead of one proposed entry.
import { useCallback, useState } from "react";
import { fetchCompanies, searchLeadsForPicker, type CompanyListRow, type LeadPickerRow } from "../../crm";
import { DATE_TIME_HINT, DATE_TIME_PLACEHOLDER, isValidDateTimeInput, isoToDateTimeInput } from "../../ui/dates";
import { Button, Input, SearchPickerSheet, SelectSheet, Sheet, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import type { QuickCaptureEntry, QuickCaptureType } from "../types";
import { quickCaptureTypeLabels } from "../vocabulary";
import { canApplyEdit, editChanges, withCompany, type PendingEdit, type QuickCaptureEntryChanges } from "./previewRules";
import { TEXT_LIMITS } from "../../data/textLimits";

export interface QuickCaptureEntryEditSheetProps {
  entry: QuickCaptureEntry;
  workspaceId: string;
  allowedTypes: readonly QuickCaptureType[];
  onSave: (changes: QuickCaptureEntryChanges) => void;
  onClose: () => void;
}

type Picker = "type" | "company" | "lead" | null;

function pendingOf(entry: QuickCaptureEntry): PendingEdit {
  const pending: PendingEdit = { title: entry.title, type: entry.type, dateText: isoToDateTimeInput(entry.resolvedStartAt) };
  if (entry.matchedCompanyId) {
    pending.companyId = entry.matchedCompanyId;
    if (entry.matchedCompanyName) pending.companyName = entry.matchedCompanyName;
  }
  if (entry.matchedLeadId) {
    pending.leadId = entry.matchedLeadId;
    if (entry.matchedLeadName) pending.leadName = entry.matchedLeadName;
  }
  return pending;
}

export function QuickCaptureEntryEditSheet({ entry, workspaceId, allowedTypes, onSave, onClose }: QuickCaptureEntryEditSheetProps) {
  const { colors, space, type } = useTheme();
  const [pending, setPending] = useState<PendingEdit>(() => pendingOf(entry));
  const [picker, setPicker] = useState<Picker>(null);
  const searchCompanies = useCallback((text: string) => fetchCompanies({ workspaceId, page: 0, search: text === "" ? undefined : text }), [workspaceId]);
  const searchLeads = useCallback((text: string) => searchLeadsForPicker({ workspaceId, search: text }), [workspaceId]);
  const t = pending.type;
  const dateInvalid = pending.dateText.trim() !== "" && !isValidDateTimeInput(pending.dateText);

  return (
    <>
      <Sheet visible onClose={onClose} accessibilityLabel="Eintrag bearbeiten">
        <div style={{ display: "flex", flexDirection: "column", padding: space.lg, gap: space.md }}>
          <h2 style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>Eintrag bearbeiten</h2>
          <Button variant="secondary" label={`Typ: ${quickCaptureTypeLabels[t]}`} onPress={() => setPicker("type")} />
          <Input label="Titel" value={pending.title} onChangeText={(title) => setPending((p) => ({ ...p, title }))} maxLength={TEXT_LIMITS["tasks.title"]} />
          {t === "task" || t === "event" ? (
            <Input
              label={t === "event" ? "Datum/Uhrzeit" : "Datum/Uhrzeit (optional)"}
              value={pending.dateText}
              onChangeText={(dateText) => setPending((p) => ({ ...p, dateText }))}
              placeholder={DATE_TIME_PLACEHOLDER}
              autoCapitalize="none"
              errorMessage={dateInvalid ? DATE_TIME_HINT : null}
            />
          ) : null}
          {t === "task" || t === "event" || t === "lead" ? (
            <Button
              variant="secondary"
              label={pending.companyId ? `Unternehmen: ${pending.companyName ?? ""}` : "Unternehmen verknüpfen (optional)"}
              onPress={() => setPicker("company")}
            />
          ) : null}
          {t === "note" || t === "document" ? (
            <Button
              variant="secondary"
              label={pending.leadId ? `Lead: ${pending.leadName ?? "ausgewählt"}` : "Lead auswählen"}
              onPress={() => setPicker("lead")}
            />
          ) : null}
          <Button
            label="Übernehmen"
            disabled={!canApplyEdit(pending)}
            onPress={() => {
              onSave(editChanges(pending));
              onClose();
            }}
          />
          <Button label="Abbrechen" variant="ghost" onPress={onClose} />
        </div>
      </Sheet>
      <SelectSheet
        visible={picker === "type"}
        title="Typ wählen"
        options={allowedTypes.map((code) => ({ value: code, label: quickCaptureTypeLabels[code] }))}
        selectedValue={t}
        // The clear row names the type the entry had; choosing it keeps the pending type.
        clearLabel={quickCaptureTypeLabels[entry.type]}
        onSelect={(value) => {
          if (value !== null) setPending((p) => ({ ...p, type: value as QuickCaptureType }));
        }}
        onClose={() => setPicker(null)}
      />
      <SearchPickerSheet<CompanyListRow>
        visible={picker === "company"}
        title="Unternehmen wählen"
        placeholder="Firmenname"
        searchFn={searchCompanies}
        keyFor={(row) => row.id}
        renderLabel={(row) => row.name}
        renderSubtitle={(row) => row.city}
        onSelect={(row) => {
          setPending((p) => withCompany(p, { id: row.id, name: row.name }));
          setPicker(null);
        }}
        onClose={() => setPicker(null)}
      />
      <SearchPickerSheet<LeadPickerRow>
        visible={picker === "lead"}
        title="Lead wählen"
        placeholder="Firmenname"
        searchFn={searchLeads}
        keyFor={(row) => row.id}
        renderLabel={(row) => row.companies?.name ?? "Unbekanntes Unternehmen"}
        renderSubtitle={(row) => (row.score !== null && row.score !== undefined ? `Score ${row.score}` : undefined)}
        onSelect={(row) => {
          setPending((p) => ({ ...p, leadId: row.id, leadName: row.companies?.name ?? "Unbekanntes Unternehmen" }));
          setPicker(null);
        }}
        onClose={() => setPicker(null)}
      />
    </>
  );
}
