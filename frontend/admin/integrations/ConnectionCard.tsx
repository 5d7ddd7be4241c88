// One connection: the provider's letter, provider and type, status, the outside address, an error
// code, and "Trennen" for those who manage the settings.
import { Button, Card, StatusPill, font, singleLine, textStyle } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";
import { connectionStatus, connectionTitle, providerInitial } from "./integrationLabels";
import type { IntegrationConnection } from "./types";

export function ConnectionCard({ connection, onDisconnect }: { connection: IntegrationConnection; onDisconnect?: () => void }) {
  const { colors, radius, space, type } = useTheme();
  const { dangerText } = useTextShades();
  const status = connectionStatus(connection);
  const title = connectionTitle(connection);
  return (
    <Card style={{ display: "flex", alignItems: "center", gap: space.md }}>
      <div style={{ display: "flex", alignItems: "flex-start", gap: space.md, flex: 1, minWidth: 0 }} data-connection={connection.id}>
        <span
          aria-hidden
          style={{
            width: 40,
            height: 40,
            flex: "0 0 40px",
            borderRadius: radius.md,
            background: colors.bgSunken,
            border: `1px solid ${colors.border}`,
            boxSizing: "border-box",
            display: "inline-flex",
            alignItems: "center",
            justifyContent: "center",
            color: colors.fg,
            ...font("600", 16),
          }}
        >
          {providerInitial(connection.provider)}
        </span>
        <div style={{ display: "flex", flexDirection: "column", gap: 4, minWidth: 0 }}>
          <div style={{ display: "flex", alignItems: "center", gap: space.sm, flexWrap: "wrap" }}>
            <span style={{ ...textStyle(type.emphasis), color: colors.fg }}>{title}</span>
            <StatusPill label={status.label} tone={status.tone} />
          </div>
          {connection.external_email && (
            <span style={{ ...textStyle(type.caption), ...singleLine, color: colors.fgMuted }}>{connection.external_email}</span>
          )}
          {connection.last_error_code && (
            <span style={{ ...textStyle(type.caption), color: dangerText }}>Fehlercode: {connection.last_error_code}</span>
          )}
        </div>
      </div>
      {onDisconnect && <Button label="Trennen" variant="dangerGhost" size="sm" onPress={onDisconnect} accessibilityLabel={`${title} trennen`} />}
    </Card>
  );
}
