// The invitations that wait for their invitee, each with its expiry and, for inviters, "Zurückziehen".
import { Button, Mail, SectionHeader, singleLine, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { shortDate } from "./roles";
import { dividedRow, listCard } from "./rows";
import type { Invitation } from "./types";

export interface PendingInvitationsProps {
  invitations: Invitation[];
  /** Absent without the right to invite. */
  onRevoke?: (invitation: Invitation) => void;
}

export function PendingInvitations({ invitations, onRevoke }: PendingInvitationsProps) {
  const theme = useTheme();
  const { colors, space, type } = theme;
  return (
    <section style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader title="Offene Einladungen" count={invitations.length} />
      <div style={listCard(theme)}>
        {invitations.map((invitation, index) => (
          <div key={invitation.id} style={dividedRow(theme, index === invitations.length - 1)}>
            <Mail size={18} color={colors.fgMuted} aria-hidden="true" style={{ flexShrink: 0 }} />
            <div style={{ display: "flex", flexDirection: "column", flex: 1, minWidth: 0 }}>
              <span style={{ ...textStyle(type.body), ...singleLine, color: colors.fg }}>{invitation.email}</span>
              <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>Läuft ab am {shortDate(invitation.expires_at)}</span>
            </div>
            {onRevoke && (
              <Button
                label="Zurückziehen"
                variant="dangerGhost"
                size="sm"
                accessibilityLabel={`Einladung an ${invitation.email} zurückziehen`}
                onPress={() => onRevoke(invitation)}
              />
            )}
          </div>
        ))}
      </div>
    </section>
  );
}
