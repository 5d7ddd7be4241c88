// Creating or editing a mission: whom KESTO looks for and where, what happens with good hits, who
// owns new leads, when it runs and what it may spend, with the search prompt the form makes.
import { useState, type ReactNode } from "react";
import { displayNameFor, oneRowPerUser, useWorkspaceMembers } from "../../data";
import { bareButton, Button, ChoiceChip, ErrorState, Input, Segmented, Sheet, Sparkles, Spinner, textStyle, useWriteGuard, type WriteGuard } from "../../ui/kit";
import { tint, useTextShades, useTheme } from "../../ui/theme";
import { GERMAN_STATES, KESTO_TARGETS, MISSION_MODE_OPTIONS, type MissionModeOption } from "../constants";
import { useMission, useSaveMission } from "../kestoQueries";
import { buildSearchPrompt, defaultMissionForm, missionFormFromRow } from "../missionConfig";
import { parsePlainAmount } from "../../ui/money";
import type { MissionForm, MissionSchedule, MissionTargetKey } from "../types";
import { missionFormError } from "./missionValidation";
import { Toggle } from "./Toggle";
import { FUNCTION_TEXT_LIMITS } from "../../data/textLimits";

export interface KestoMissionSheetProps {
  visible: boolean;
  workspaceId: string;
  missionId: string | null;
  currentUserId: string | null;
  onClose: () => void;
  onSaved: (missionId: string, runNow: boolean) => void;
}

export function KestoMissionSheet({ visible, workspaceId, missionId, currentUserId, onClose, onSaved }: KestoMissionSheetProps) {
  const { colors, space } = useTheme();
  const mission = useMission(missionId, visible);
  // One save at a time from either button; while it runs the sheet stays for its outcome.
  const guard = useWriteGuard();
  const close = guard.whenIdle(onClose);
  let body: ReactNode;
  if (!missionId) {
    body = <MissionFormBody key="new" initial={defaultMissionForm(currentUserId)} editing={false} {...{ workspaceId, missionId, guard, onClose: close, onSaved }} />;
  } else if (mission.data) {
    body = <MissionFormBody key={missionId} initial={missionFormFromRow(mission.data)} editing {...{ workspaceId, missionId, guard, onClose: close, onSaved }} />;
  } else if (mission.isError) {
    // Never the default form in its place: saving it would overwrite the stored mission.
    body = <ErrorState description="Die Mission konnte nicht geladen werden." error={mission.error} onRetry={() => void mission.refetch()} />;
  } else {
    body = (
      <div style={{ display: "flex", justifyContent: "center", padding: space["2xl"] }}>
        <Spinner color={colors.accent} label="Mission wird geladen" />
      </div>
    );
  }
  return (
    <Sheet visible={visible} onClose={close} maxHeightPercent={92} accessibilityLabel={missionId ? "Mission bearbeiten" : "Neue KESTO-Mission"}>
      {body}
    </Sheet>
  );
}

const SCHEDULE_OPTIONS = [
  { value: "weekly", label: "Wöchentlich" },
  { value: "weekdays", label: "Werktags" },
  { value: "manual", label: "Nur manuell" },
];
const SCHEDULE_HINTS: Record<MissionSchedule, string> = {
  weekly: "Jeden Montag um 7:00 Uhr.",
  weekdays: "Montag bis Freitag um 7:00 Uhr.",
  manual: "Nur wenn du auf „Jetzt suchen“ tippst.",
};
const LEADS_OPTIONS = ["5", "10", "20"].map((value) => ({ value, label: value }));

interface MissionFormBodyProps {
  initial: MissionForm;
  editing: boolean;
  workspaceId: string;
  missionId: string | null;
  guard: WriteGuard;
  onClose: () => void;
  onSaved: (missionId: string, runNow: boolean) => void;
}

function MissionFormBody({ initial, editing, workspaceId, missionId, guard, onClose, onSaved }: MissionFormBodyProps) {
  const { colors, space, type, radius } = useTheme();
  const { dangerText } = useTextShades();
  const [form, setForm] = useState(initial);
  const [budgetText, setBudgetText] = useState(initial.monthlyBudget === null ? "" : String(initial.monthlyBudget));
  const members = oneRowPerUser(useWorkspaceMembers(workspaceId).data);
  const save = useSaveMission(workspaceId);
  const [saving, setSaving] = useState<boolean | null>(null);
  const set = <K extends keyof MissionForm>(key: K, value: MissionForm[K]) => setForm((f) => ({ ...f, [key]: value }));
  const toggleTarget = (key: MissionTargetKey) =>
    set("targets", form.targets.includes(key) ? form.targets.filter((k) => k !== key) : [...form.targets, key]);
  const toggleRegion = (state: string) =>
    set("regions", form.regions.includes(state) ? form.regions.filter((r) => r !== state) : [...form.regions, state]);

  const validation = missionFormError(form, budgetText);
  const message = save.isError ? save.error.message : validation;
  // A failure shows in the error line from the mutation's state.
  const submit = (runNow: boolean) =>
    void guard.run(() => {
      if (validation) return;
      setSaving(runNow);
      return save.mutateAsync({ missionId, form: { ...form, monthlyBudget: parsePlainAmount(budgetText) } }).then(
        (id) => onSaved(id, runNow),
        () => undefined,
      );
    });

  const caption = { ...textStyle(type.caption), color: colors.fgMuted, margin: 0 };
  return (
    <div style={{ display: "flex", flexDirection: "column", minHeight: 0 }}>
      <div style={{ padding: `${space.lg}px ${space.lg}px ${space.sm}px` }}>
        <h2 style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>{editing ? "Mission bearbeiten" : "Neue KESTO-Mission"}</h2>
        <p style={{ ...caption, marginTop: space.xs }}>Wen KESTO suchen soll, wo und was mit guten Treffern passiert.</p>
      </div>
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto", padding: `0 ${space.lg}px`, display: "flex", flexDirection: "column", gap: space.lg }}>
        <Input label="Name" placeholder="z. B. Norddeutschland: Vereine & Veranstalter" value={form.name} onChangeText={(t) => set("name", t)} maxLength={FUNCTION_TEXT_LIMITS.missionName} />
        <Group title="Zielgruppe">
          <Chips>
            {KESTO_TARGETS.map((t) => (
              <ChoiceChip key={t.key} label={t.label} selected={form.targets.includes(t.key)} onPress={() => toggleTarget(t.key)} />
            ))}
          </Chips>
        </Group>
        <Group title="Region">
          <Chips>
            {GERMAN_STATES.map((s) => (
              <ChoiceChip key={s} label={s} selected={form.regions.includes(s)} onPress={() => toggleRegion(s)} />
            ))}
          </Chips>
          <Input
            label="Bestimmte Städte (optional, mit Komma getrennt)"
            placeholder="z. B. Kiel, Lübeck, Flensburg"
            value={form.cities}
            onChangeText={(t) => set("cities", t)}
          />
          <Input label="Ligen/Spielklassen (optional)" placeholder="z. B. Regionalliga, 3. Liga" value={form.leagues} onChangeText={(t) => set("leagues", t)} />
        </Group>
        <Group title="Was passiert mit Treffern?">
          <div role="radiogroup" aria-label="Was passiert mit Treffern?" style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
            {MISSION_MODE_OPTIONS.map((option) => (
              <ModeOptionCard key={option.mode} option={option} selected={form.mode === option.mode} onPress={() => set("mode", option.mode)} />
            ))}
          </div>
          <p style={caption}>Neue Leads pro Suchlauf</p>
          <Segmented options={LEADS_OPTIONS} value={String(form.leadsPerRun)} onChange={(v) => set("leadsPerRun", Number(v))} />
        </Group>
        <Group title="Zuständig für neue Leads">
          <Chips>
            {members.map((m) => (
              <ChoiceChip
                key={m.userId}
                label={displayNameFor(m)}
                selected={form.assigneeId === m.userId}
                onPress={() => set("assigneeId", form.assigneeId === m.userId ? null : m.userId)}
              />
            ))}
          </Chips>
          <Toggle
            label="Nachfass-Aufgabe für neue Leads anlegen (nach 24 Std.)"
            value={form.createFollowupTask}
            onChange={(v) => set("createFollowupTask", v)}
          />
        </Group>
        <Group title="Zeitplan">
          <Segmented options={SCHEDULE_OPTIONS} value={form.schedule} onChange={(v) => set("schedule", v as MissionSchedule)} />
          <p style={caption}>{SCHEDULE_HINTS[form.schedule]}</p>
          <Input
            label="Budget-Obergrenze dieser Mission pro Monat (€)"
            keyboardType="decimal-pad"
            placeholder="z. B. 20"
            value={budgetText}
            onChangeText={setBudgetText}
          />
        </Group>
        <Group title="Zusätzliche Hinweise an die KI (optional)">
          <Input
            label="Hinweise"
            hideLabel
            multiline
            placeholder="z. B. Keine reinen Jugendvereine, bevorzugt mit eigener Halle/Stadion."
            value={form.notes}
            onChangeText={(t) => set("notes", t)}
          />
          <div
            style={{
              background: colors.bgSunken,
              border: `1px solid ${colors.border}`,
              borderRadius: radius.md,
              padding: space.md,
              display: "flex",
              flexDirection: "column",
              gap: space.xs,
            }}
          >
            <div style={{ display: "flex", alignItems: "center", gap: space.xs, color: colors.fgMuted }}>
              <Sparkles size={14} />
              <span style={{ ...textStyle(type.label), color: colors.fgMuted }}>Suchauftrag an die KI</span>
            </div>
            <p data-testid="search-prompt" style={{ ...textStyle(type.caption), color: colors.fg, margin: 0, whiteSpace: "pre-wrap", userSelect: "text" }}>
              {buildSearchPrompt(form)}
            </p>
          </div>
        </Group>
      </div>
      <div style={{ padding: space.lg, display: "flex", flexDirection: "column", gap: space.sm, borderTop: `1px solid ${colors.border}` }}>
        {message && (
          <div role="alert" style={{ ...textStyle(type.caption), color: dangerText }}>
            {message}
          </div>
        )}
        <div style={{ display: "flex", justifyContent: "flex-end", flexWrap: "wrap", gap: space.sm }}>
          <Button label="Abbrechen" variant="ghost" disabled={guard.busy} onPress={onClose} />
          <Button
            label="Speichern"
            variant="secondary"
            disabled={validation !== null || guard.busy}
            loading={guard.busy && saving === false}
            onPress={() => submit(false)}
          />
          <Button
            label="Speichern & jetzt suchen"
            icon={Sparkles}
            disabled={validation !== null || guard.busy}
            loading={guard.busy && saving === true}
            onPress={() => submit(true)}
          />
        </div>
      </div>
    </div>
  );
}

function Group({ title, children }: { title: string; children: ReactNode }) {
  const { colors, space, type } = useTheme();
  return (
    <section style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <h3 style={{ margin: 0, ...textStyle(type.label), color: colors.fg }}>{title}</h3>
      {children}
    </section>
  );
}

function Chips({ children }: { children: ReactNode }) {
  const { space } = useTheme();
  return <div style={{ display: "flex", flexWrap: "wrap", gap: space.sm }}>{children}</div>;
}

export function ModeOptionCard({ option, selected, onPress }: { option: MissionModeOption; selected: boolean; onPress: () => void }) {
  const { colors, space, type, radius } = useTheme();
  return (
    <button
      type="button"
      role="radio"
      aria-checked={selected}
      onClick={onPress}
      style={{
        ...bareButton,
        display: "flex",
        flexDirection: "column",
        gap: 2,
        padding: space.md,
        borderRadius: radius.md,
        border: `1px solid ${selected ? colors.accent : colors.border}`,
        background: selected ? tint(colors.accent, "14") : "transparent",
        textAlign: "left",
      }}
    >
      <span style={{ ...textStyle(type.label), color: colors.fg }}>{option.title}</span>
      <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{option.description}</span>
    </button>
  );
}
