// One mission: status, regions, schedule, runs, this month's budget and its actions.
import { Button, Card, Pause, Pencil, Play, Sparkles, StatusPill, singleLine, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { formatMoney } from "../../ui/money";
import { describeSchedule } from "../missionConfig";
import type { KestoMission } from "../types";
import { budgetPercent, budgetWarns, dayText, nextRunText, regionsText, runCountText } from "./texts";

export interface MissionCardProps {
  mission: KestoMission;
  running: boolean;
  starting: boolean;
  pausing: boolean;
  canManage: boolean;
  onRunNow: (missionId: string) => void;
  onEdit: (missionId: string) => void;
  onPause: (missionId: string) => void;
  onResume: (missionId: string) => void;
}

export function MissionCard({ mission, running, starting, pausing, canManage, onRunNow, onEdit, onPause, onResume }: MissionCardProps) {
  const { colors, space, type, radius } = useTheme();
  // A mission without a cron text runs only when started by hand: it is not paused, and there is
  // no schedule to resume.
  const manualOnly = !mission.schedule_enabled && !mission.schedule_cron;
  const status = running
    ? { dot: colors.accent, label: "Sucht gerade", tone: "accent" as const }
    : mission.schedule_enabled
      ? { dot: colors.success, label: "Aktiv", tone: "success" as const }
      : { dot: colors.fgSubtle, label: manualOnly ? "Manuell" : "Pausiert", tone: "neutral" as const };
  const regions = regionsText(mission.region_filters);
  let schedule = describeSchedule(mission.schedule_cron, mission.schedule_enabled);
  if (mission.schedule_enabled && mission.next_run_at) schedule += ` · nächster Lauf ${nextRunText(mission.next_run_at)}`;
  let runs = runCountText(mission.run_count);
  if (mission.last_run_at) runs += ` · zuletzt ${dayText(mission.last_run_at)}`;
  const spent = mission.spend_month ?? 0;
  const budget = mission.monthly_budget;
  const share = budget === null ? 0 : budgetPercent(spent, budget);
  const warns = budget !== null && budgetWarns(spent, budget);
  const muted = { ...textStyle(type.caption), color: colors.fgMuted, margin: 0 };
  const id = mission.id;

  return (
    <Card>
      <div style={{ display: "flex", flexDirection: "column", gap: space.sm }} data-testid="mission-card">
        <div style={{ display: "flex", alignItems: "center", gap: space.sm }}>
          <span aria-hidden style={{ width: 8, height: 8, borderRadius: 4, background: status.dot, flexShrink: 0 }} />
          <span title={mission.name ?? undefined} style={{ ...textStyle(type.emphasis), color: colors.fg, flex: 1, ...singleLine }}>
            {mission.name ?? "Unbenannt"}
          </span>
          <StatusPill label={status.label} tone={status.tone} />
        </div>
        {regions && (
          <p title={regions} style={{ ...muted, ...singleLine }}>
            {regions}
          </p>
        )}
        <p style={muted}>{schedule}</p>
        <p style={muted}>{runs}</p>
        {budget !== null && (
          <div style={{ display: "flex", flexDirection: "column", gap: space.xs }}>
            <div style={{ display: "flex", justifyContent: "space-between", gap: space.sm }}>
              <span style={muted}>Budget diesen Monat</span>
              <span style={{ ...textStyle(type.caption), color: colors.fg }}>
                {formatMoney(spent)} / {formatMoney(budget)}
              </span>
            </div>
            <div
              role="progressbar"
              aria-label="Budget diesen Monat"
              aria-valuenow={share}
              aria-valuemin={0}
              aria-valuemax={100}
              style={{ height: 4, borderRadius: radius.pill, background: colors.bgSunken, overflow: "hidden" }}
            >
              <div
                style={{
                  width: `${share}%`,
                  height: "100%",
                  background: warns ? colors.warning : colors.accent,
                }}
              />
            </div>
          </div>
        )}
        {canManage && (
          <div style={{ display: "flex", flexWrap: "wrap", gap: space.sm, paddingTop: space.xs }}>
            <Button
              label={running ? "Sucht …" : "Jetzt suchen"}
              icon={Sparkles}
              size="sm"
              disabled={running}
              loading={starting}
              onPress={() => id && onRunNow(id)}
            />
            <Button label="Bearbeiten" icon={Pencil} size="sm" variant="secondary" onPress={() => id && onEdit(id)} />
            {mission.schedule_enabled ? (
              <Button label="Pausieren" icon={Pause} size="sm" variant="ghost" loading={pausing} onPress={() => id && onPause(id)} />
            ) : (
              !manualOnly && <Button label="Fortsetzen" icon={Play} size="sm" variant="ghost" loading={pausing} onPress={() => id && onResume(id)} />
            )}
          </div>
        )}
      </div>
    </Card>
  );
}
