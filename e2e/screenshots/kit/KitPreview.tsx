// A test-only page that shows every part of the component kit, for screenshots in both schemes.
import { useEffect, useState, type ReactNode } from "react";
import * as icons from "../../../frontend/ui/kit/icons";
import {
  Avatar,
  BrandMark,
  Button,
  Card,
  ChoiceChip,
  Dialog,
  DueLabel,
  EmptyState,
  ErrorState,
  Fab,
  FilterChip,
  FormSheet,
  IconButton,
  Input,
  Kbd,
  LinkChip,
  ListItem,
  PropertyRow,
  ScoreIndicator,
  SearchField,
  SearchPickerSheet,
  SectionHeader,
  Segmented,
  SelectSheet,
  Skeleton,
  StatCard,
  StatusPill,
  Table,
  useToast,
  type IconGlyph,
  type TableColumn,
} from "../../../frontend/ui/kit";
import { DATE_HINT, DATE_PLACEHOLDER } from "../../../frontend/ui/dates";
import { usePagePadding } from "../../../frontend/ui/theme/breakpoint";
import { useTheme } from "../../../frontend/ui/theme/useTheme";

// Every glyph the kit offers (the kit's index also exports components and style helpers).
const ICONS = Object.entries(icons) as [string, IconGlyph][];

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section style={{ display: "flex", flexDirection: "column", gap: 12 }}>
      <SectionHeader title={title} />
      {children}
    </section>
  );
}

const rowStyle = { display: "flex", flexWrap: "wrap" as const, gap: 8, alignItems: "center" };

interface LeadRow {
  id: string;
  name: string;
  company: string;
  score: number | null;
  due: string;
}

const day = (offset: number) => new Date(Date.now() + offset * 86_400_000).toISOString();
const leads: LeadRow[] = [
  { id: "1", name: "Website-Relaunch", company: "Acme GmbH", score: 92, due: day(-2) },
  { id: "2", name: "Wartungsvertrag", company: "Berg & Söhne KG", score: 74, due: day(0) },
  { id: "3", name: "Schulung Vertrieb", company: "Nordlicht AG", score: 40, due: day(3) },
  { id: "4", name: "Lizenzverlängerung", company: "Ostwind e. V.", score: null, due: day(12) },
];
const columns: TableColumn<LeadRow>[] = [
  { key: "name", header: "Lead", flex: 2, sortable: true, render: (r) => r.name },
  { key: "company", header: "Unternehmen", flex: 2, render: (r) => r.company },
  { key: "score", header: "Score", width: 150, sortable: true, render: (r) => <ScoreIndicator score={r.score} compact /> },
  { key: "due", header: "Nächste Aktion", width: 170, render: (r) => <DueLabel iso={r.due} /> },
];

export function KitPreview({ overlay }: { overlay: string | null }) {
  const { colors } = useTheme();
  const padding = usePagePadding();
  const toast = useToast();
  const [segment, setSegment] = useState("list");
  const [search, setSearch] = useState("Acme");
  const [chips, setChips] = useState(["Heiß"]);
  const [due, setDue] = useState("31.02.");

  useEffect(() => {
    if (overlay === "toast") {
      toast.show("Aufgabe gespeichert", "success");
      toast.show("Lead wurde archiviert", "neutral", [{ label: "Rückgängig", onPress: () => {} }]);
      toast.show("Speichern fehlgeschlagen", "danger");
    }
  }, [overlay, toast]);

  return (
    <div style={{ background: colors.bg, color: colors.fg, minHeight: "100vh", position: "relative" }}>
      <div style={{ padding, display: "flex", flexDirection: "column", gap: 28, maxWidth: 1100, margin: "0 auto" }}>
        <div style={{ display: "flex", alignItems: "center", gap: 12 }}>
          <BrandMark size={40} />
          <BrandMark size={28} />
          <span style={{ fontFamily: '"Inter_500Medium"', fontSize: 16, letterSpacing: 0.5 }}>RIVO</span>
          <Kbd keys="Strg K" />
          <Kbd keys="N" />
        </div>

        <Section title="Aktionen">
          <div style={rowStyle}>
            <Button label="Speichern" onPress={() => {}} />
            <Button label="Sekundär" variant="secondary" />
            <Button label="Ghost" variant="ghost" icon={icons.Pencil} />
            <Button label="Löschen" variant="danger" icon={icons.Trash2} />
            <Button label="Unternehmen löschen" variant="dangerGhost" size="sm" />
            <Button label="Laden" loading />
            <Button label="Inaktiv" disabled />
          </div>
          <div style={rowStyle}>
            <IconButton icon={icons.Settings} accessibilityLabel="Einstellungen" />
            <IconButton icon={icons.PanelLeftClose} accessibilityLabel="Seitenleiste einklappen" variant="ghost" />
            <IconButton icon={icons.Plus} accessibilityLabel="Neu" variant="primary" />
            <IconButton icon={icons.Bell} accessibilityLabel="Benachrichtigungen" active />
            <IconButton icon={icons.X} accessibilityLabel="Schließen" disabled />
          </div>
        </Section>

        <Section title="Auswahl">
          <Segmented
            value={segment}
            onChange={setSegment}
            options={[
              { value: "list", label: "Liste", icon: icons.List },
              { value: "board", label: "Pipeline", icon: icons.Kanban },
              { value: "stats", label: "Auswertung", icon: icons.ChartColumn },
            ]}
          />
          <Segmented fit value="week" onChange={() => {}} options={[{ value: "week", label: "Woche" }, { value: "day", label: "Tag" }]} />
          <div style={rowStyle}>
            {["Heiß", "Warm", "Kalt"].map((label) => (
              <ChoiceChip
                key={label}
                label={label}
                selected={chips.includes(label)}
                onPress={() => setChips((s) => (s.includes(label) ? s.filter((x) => x !== label) : [...s, label]))}
              />
            ))}
            <FilterChip label="Phase: Angebot" active />
            <FilterChip label="Zuständig" active={false} />
            <LinkChip icon={icons.Building2} label="Acme GmbH" onPress={() => {}} />
            <LinkChip icon={icons.User} label="Anna Schmidt" />
          </div>
        </Section>

        <Section title="Status und Werte">
          <div style={rowStyle}>
            <StatusPill label="Neutral" />
            <StatusPill label="Gewonnen" tone="success" />
            <StatusPill label="Offen" tone="warning" />
            <StatusPill label="Verloren" tone="danger" />
            <StatusPill label="Info" tone="info" />
            <StatusPill label="Akzent" tone="accent" />
          </div>
          <div style={rowStyle}>
            <ScoreIndicator score={95} />
            <ScoreIndicator score={78} />
            <ScoreIndicator score={35} />
            <ScoreIndicator score={null} />
            <ScoreIndicator score={null} compact />
          </div>
          <div style={rowStyle}>
            <DueLabel iso={day(-1)} />
            <DueLabel iso={day(-4)} />
            <DueLabel iso={day(0)} />
            <DueLabel iso={day(1)} />
            <DueLabel iso={day(3)} />
            <DueLabel iso={day(20)} />
            <DueLabel iso="" emptyLabel="Ohne Datum" />
          </div>
          <div style={rowStyle}>
            <Avatar name="Anna Schmidt" />
            <Avatar name="Eva Maria Brandt" size={32} />
            <Avatar name="Jan" size={24} />
            <Avatar name="  " />
          </div>
          <div style={{ display: "flex", flexWrap: "wrap", gap: 12 }}>
            <StatCard icon={icons.Briefcase} label="Offene Leads" value={24} hint="+3 seit letzter Woche" />
            <StatCard icon={icons.Wallet} label="Pipeline-Wert" value="128.400 €" tone="success" onPress={() => {}} />
            <StatCard icon={icons.TriangleAlert} label="Überfällige Aufgaben" value={5} tone="danger" />
            <StatCard icon={icons.Flame} label="Sehr interessante Leads in diesem Monat" value={7} tone="warning" />
          </div>
        </Section>

        <Section title="Tabelle">
          <Table columns={columns} data={leads} keyExtractor={(r) => r.id} sortKey="score" sortDirection="desc" onSortChange={() => {}} onRowPress={() => {}} scrollEnabled={false} />
        </Section>

        <Section title="Felder">
          <div style={{ display: "grid", gridTemplateColumns: "repeat(auto-fit, minmax(280px, 1fr))", gap: 16 }}>
            <Input label="Titel" placeholder="Was ist zu tun?" value="" onChangeText={() => {}} />
            <Input label="Fällig am" placeholder={DATE_PLACEHOLDER} value={due} onChangeText={setDue} errorMessage={DATE_HINT} />
          </div>
          <SearchField value={search} onChangeText={setSearch} placeholder="Leads suchen" width={280} />
          <div style={{ display: "flex", gap: 8 }}>
            <SearchField value="" onChangeText={() => {}} placeholder="Unternehmen suchen" flex />
            <Button label="Filter" variant="secondary" icon={icons.Flag} />
          </div>
        </Section>

        <Section title="Listen und Details">
          <Card style={{ padding: 0 }}>
            <ListItem title="Acme GmbH" subtitle="Berlin · 12 Kontakte" leading={<Avatar name="Acme GmbH" size={32} />} trailing={<icons.ChevronRight size={16} color={colors.fgMuted} />} onPress={() => {}} />
            <ListItem title="Nordlicht AG" subtitle="Hamburg" leading={<Avatar name="Nordlicht AG" size={32} />} />
          </Card>
          <Card style={{ padding: 0 }}>
            <PropertyRow icon={icons.Flag} label="Priorität" value="Hoch" onPress={() => {}} />
            <PropertyRow icon={icons.Clock} label="Fällig" value={<DueLabel iso={day(1)} />} />
            <PropertyRow icon={icons.User} label="Zuständig" value="Anna Schmidt" isLast />
          </Card>
        </Section>

        <Section title="Zustände">
          <div style={{ display: "grid", gridTemplateColumns: "repeat(auto-fit, minmax(300px, 1fr))", gap: 16 }}>
            <Card>
              <EmptyState compact icon={icons.SquareCheckBig} title="Keine Aufgaben" description="Lege deine erste Aufgabe an." actionLabel="Aufgabe anlegen" onAction={() => {}} />
            </Card>
            <Card style={{ display: "flex" }}>
              <ErrorState description="Aufgaben konnten nicht geladen werden." onRetry={() => {}} />
            </Card>
            <Card style={{ display: "flex", flexDirection: "column", gap: 8 }}>
              <Skeleton width="60%" />
              <Skeleton />
              <Skeleton height={40} />
            </Card>
          </div>
        </Section>

        <Section title={`Symbole (${ICONS.length})`}>
          <div style={{ display: "grid", gridTemplateColumns: "repeat(auto-fill, minmax(44px, 1fr))", gap: 8 }}>
            {ICONS.map(([name, Icon]) => (
              <span key={name} title={name} style={{ display: "flex", justifyContent: "center", padding: 6, color: colors.fgMuted }}>
                <Icon size={20} />
              </span>
            ))}
          </div>
        </Section>
        <div style={{ height: 80 }} />
      </div>
      <Fab onPress={() => {}} />

      <FormSheet
        visible={overlay === "sheet"}
        title="Neue Aufgabe"
        canSubmit
        errorMessage="Etwas ist schiefgelaufen. Bitte versuche es erneut."
        onSubmit={() => {}}
        onClose={() => {}}
        dangerLabel="Aufgabe löschen"
        onDanger={() => {}}
      >
        <Input label="Titel" value="Angebot nachfassen" onChangeText={() => {}} />
        <Input label="Fällig am" placeholder={DATE_PLACEHOLDER} value="morgen" onChangeText={() => {}} />
      </FormSheet>
      <SelectSheet
        visible={overlay === "select"}
        title="Phase"
        options={[
          { value: "new", label: "Neu" },
          { value: "offer", label: "Angebot", subtitle: "3 Leads" },
          { value: "won", label: "Gewonnen" },
        ]}
        selectedValue="offer"
        onSelect={() => {}}
        onClose={() => {}}
      />
      <SearchPickerSheet
        visible={overlay === "picker"}
        title="Unternehmen wählen"
        placeholder="Name eingeben"
        searchFn={() => Promise.reject(new Error("Unternehmen konnten nicht geladen werden."))}
        keyFor={(c: { id: string }) => c.id}
        renderLabel={(c: { id: string }) => c.id}
        onSelect={() => {}}
        onClose={() => {}}
      />
      <Dialog
        visible={overlay === "dialog"}
        title="Lead löschen?"
        description="Der Lead wird aus allen Listen entfernt."
        confirmLabel="Löschen"
        confirmVariant="danger"
        onConfirm={() => {}}
        onCancel={() => {}}
      />
    </div>
  );
}
