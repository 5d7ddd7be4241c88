// "map": which column fills which field, a preview of the first records and the start of the import.
import { useMemo, useState } from "react";
import { Button, Card, ChoiceChip, ListItem, SelectSheet, textStyle } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";
import { IMPORT_FIELDS, type ImportFieldKey, type ImportMapping } from "./importFields";
import type { ImportFile } from "./importFile";
import type { ImportRecord } from "./records";
import { Body, Muted, Section } from "./screenParts";

export interface MappingViewProps {
  fileName: string;
  file: ImportFile;
  mapping: ImportMapping;
  records: readonly ImportRecord[];
  createLeads: boolean;
  /** Without an active workspace (none or all) nothing can be imported. */
  hasWorkspace: boolean;
  onMappingChange: (mapping: ImportMapping) => void;
  onCreateLeadsChange: (on: boolean) => void;
  onStart: () => void;
  onOtherFile: () => void;
}

export const PREVIEW_RECORDS = 5;

export function columnName(headers: readonly string[], index: number): string {
  return headers[index] || `Spalte ${index + 1}`;
}

/** The file's columns that no field takes, in file order: their values are not imported. */
export function ignoredColumns(headers: readonly string[], mapping: ImportMapping): number[] {
  const used = new Set(Object.values(mapping));
  return headers.map((_, index) => index).filter((index) => !used.has(index));
}

export function MappingView(props: MappingViewProps) {
  const { fileName, file, mapping, records, createLeads, hasWorkspace, onMappingChange, onCreateLeadsChange, onStart, onOtherFile } = props;
  const { colors, space, type } = useTheme();
  const { accentText } = useTextShades();
  const [choosing, setChoosing] = useState<ImportFieldKey | null>(null);
  const hasCompanyColumn = mapping.company !== undefined;
  const ignored = ignoredColumns(file.headers, mapping);
  const options = useMemo(
    () => file.headers.map((_, index) => ({ value: String(index), label: columnName(file.headers, index) })),
    [file.headers],
  );

  const choose = (key: ImportFieldKey, value: string | null) => {
    const next = { ...mapping };
    if (value === null) delete next[key];
    else next[key] = Number(value);
    onMappingChange(next);
  };

  return (
    <>
      <Card style={{ display: "flex", flexDirection: "column", gap: space.xs }}>
        <Body strong>{`${fileName}: ${file.rows.length} Zeilen, ${records.length} mit Unternehmen.`}</Body>
        {!hasCompanyColumn && <Muted>Bitte wähle unten die Spalte mit dem Unternehmensnamen.</Muted>}
      </Card>

      <Section title="Spalten zuordnen">
        <Card style={{ padding: 0, overflow: "hidden" }}>
          {IMPORT_FIELDS.map((field, index) => {
            const column = mapping[field.key];
            const trailing =
              column === undefined ? (
                <span style={{ ...textStyle(type.body), color: colors.fgMuted, whiteSpace: "nowrap" }}>nicht übernehmen</span>
              ) : (
                <span style={{ ...textStyle(type.body), color: accentText, textAlign: "right" }}>{`Spalte „${columnName(file.headers, column)}“`}</span>
              );
            return (
              <div key={field.key} style={{ borderTop: index === 0 ? undefined : `1px solid ${colors.border}` }}>
                <ListItem title={field.required ? `${field.label} *` : field.label} trailing={trailing} onPress={() => setChoosing(field.key)} />
              </div>
            );
          })}
        </Card>
        {ignored.length > 0 && <Muted>{`Nicht übernommen: ${ignored.map((column) => `„${columnName(file.headers, column)}“`).join(", ")}`}</Muted>}
      </Section>

      {records.length > 0 && (
        <Section title="Vorschau">
          <Card style={{ padding: 0, overflow: "hidden" }}>
            {records.slice(0, PREVIEW_RECORDS).map((record, index) => {
              // A contact named by its e-mail shows the address once.
              const contact = record.contact
                ? [record.contact.fullName, record.contact.jobTitle, record.contact.email === record.contact.fullName ? undefined : record.contact.email]
                    .filter(Boolean)
                    .join(" · ")
                : null;
              return (
                <div
                  key={record.row}
                  data-testid="preview-record"
                  style={{ padding: `${space.sm}px ${space.lg}px`, borderTop: index === 0 ? undefined : `1px solid ${colors.border}` }}
                >
                  <Body>{record.city ? `${record.company} · ${record.city}` : record.company}</Body>
                  {contact && <Muted caption>{contact}</Muted>}
                </div>
              );
            })}
          </Card>
        </Section>
      )}

      <div>
        <ChoiceChip label="Für neue Unternehmen direkt einen Lead anlegen" selected={createLeads} onPress={() => onCreateLeadsChange(!createLeads)} />
      </div>

      <div style={{ display: "flex", flexWrap: "wrap", gap: space.sm }}>
        <Button
          label={`Import starten (${records.length})`}
          disabled={records.length === 0 || !hasCompanyColumn || !hasWorkspace}
          onPress={onStart}
        />
        <Button label="Andere Datei" variant="ghost" onPress={onOtherFile} />
      </div>
      {!hasWorkspace && <Muted caption>Bitte Workspace wählen</Muted>}

      <SelectSheet
        visible={choosing !== null}
        title="Spalte wählen"
        options={options}
        selectedValue={choosing === null || mapping[choosing] === undefined ? null : String(mapping[choosing])}
        clearLabel="nicht übernehmen"
        onSelect={(value) => choosing && choose(choosing, value)}
        onClose={() => setChoosing(null)}
      />
    </>
  );
}
