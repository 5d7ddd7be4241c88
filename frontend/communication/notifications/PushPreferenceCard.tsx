// The push preference of the active workspace: a switch that shows what the backend holds.
import { Bell, Card, textStyle, useWriteGuard } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { useNotificationPreferences, useSetPushEnabled } from "./notificationQueries";

export interface PushPreferenceCardProps {
  userId: string;
  workspaceId: string;
  workspaceName: string;
}

export function PushPreferenceCard({ userId, workspaceId, workspaceName }: PushPreferenceCardProps) {
  const { colors, radius, space, type } = useTheme();
  const preferences = useNotificationPreferences(userId, workspaceId);
  const save = useSetPushEnabled(userId, workspaceId);
  // A second press before the first save answers would write the row twice.
  const guard = useWriteGuard();
  const row = preferences.data ?? null;
  const enabled = row?.push_enabled ?? false;
  // Nothing changes before the reply: the switch shows the new value once it has been read again.
  const busy = preferences.isPending || save.isPending || guard.busy;
  return (
    <Card style={{ display: "flex", alignItems: "center", gap: space.md, marginBottom: space.lg }}>
      <span
        aria-hidden
        style={{
          width: 36,
          height: 36,
          flexShrink: 0,
          display: "flex",
          alignItems: "center",
          justifyContent: "center",
          borderRadius: radius.md,
          background: `${colors.accent}1F`,
        }}
      >
        <Bell size={18} color={colors.accent} />
      </span>
      <div style={{ display: "flex", flexDirection: "column", gap: 2, flex: 1, minWidth: 0 }}>
        <span id="push-preference-title" style={{ ...textStyle(type.label), color: colors.fg }}>
          Push-Benachrichtigungen
        </span>
        <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>
          Nur für fällige Nachfassungen und neue Zuweisungen in „{workspaceName}“.
        </span>
      </div>
      <Switch
        labelledBy="push-preference-title"
        checked={enabled}
        disabled={busy}
        onChange={(next) => void guard.run(() => save.mutateAsync({ pushEnabled: next, existingId: row?.id ?? null }).catch(() => undefined))}
      />
    </Card>
  );
}

function Switch({
  checked,
  disabled,
  labelledBy,
  onChange,
}: {
  checked: boolean;
  disabled: boolean;
  labelledBy: string;
  onChange: (next: boolean) => void;
}) {
  const { colors, motion, radius } = useTheme();
  const width = 40;
  const height = 24;
  const knob = 18;
  return (
    <button
      type="button"
      role="switch"
      aria-checked={checked}
      aria-labelledby={labelledBy}
      disabled={disabled}
      className="rivo-focusable"
      onClick={() => onChange(!checked)}
      style={{
        position: "relative",
        width,
        height,
        flexShrink: 0,
        padding: 0,
        border: `1px solid ${checked ? colors.accent : colors.borderStrong}`,
        borderRadius: radius.pill,
        background: checked ? colors.accent : colors.bgSunken,
        cursor: disabled ? "default" : "pointer",
        opacity: disabled ? 0.5 : 1,
        transition: `background ${motion.fast}ms`,
      }}
    >
      <span
        aria-hidden
        style={{
          position: "absolute",
          top: (height - 2 - knob) / 2,
          left: checked ? width - 2 - knob - 2 : 2,
          width: knob,
          height: knob,
          borderRadius: radius.pill,
          background: checked ? colors.accentFg : colors.fgMuted,
          transition: `left ${motion.fast}ms`,
        }}
      />
    </button>
  );
}
