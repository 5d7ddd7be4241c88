// "Postfach verbinden": address, password, server, port and user name of an IMAP mailbox. The
// server follows the guess from the address until it is edited by hand; the sheet names the
// server the password will be sent to.
import { Card, FormSheet, Input, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { IONOS_IMAP_HOST } from "./imapHost";
import { canConnectMailbox, type MailboxForm } from "./vocabulary";

export interface ConnectMailboxSheetProps {
  form: MailboxForm;
  onChange: (patch: Partial<MailboxForm>) => void;
  onAddressChange: (address: string) => void;
  onHostChange: (host: string) => void;
  isSubmitting: boolean;
  errorMessage: string | null;
  onSubmit: () => void | Promise<unknown>;
  onClose: () => void;
}

export function ConnectMailboxSheet({ form, onChange, onAddressChange, onHostChange, isSubmitting, errorMessage, onSubmit, onClose }: ConnectMailboxSheetProps) {
  const { colors, type } = useTheme();
  const canSubmit = canConnectMailbox(form) && !isSubmitting;
  const muted = { ...textStyle(type.caption), color: colors.fgMuted, margin: 0 };
  return (
    <FormSheet
      visible
      title="Postfach verbinden"
      submitLabel="Verbinden"
      canSubmit={canSubmit}
      isSubmitting={isSubmitting}
      errorMessage={errorMessage}
      onSubmit={() => {
        if (canSubmit) return onSubmit();
      }}
      onClose={onClose}
    >
      <Input
        label="E-Mail-Adresse"
        value={form.emailAddress}
        onChangeText={onAddressChange}
        autoCapitalize="none"
        keyboardType="email-address"
        placeholder="z. B. vertrieb@firma.de"
        autoFocus
      />
      <Input label="Passwort des Postfachs" value={form.password} onChangeText={(password) => onChange({ password })} secureTextEntry autoComplete="off" />
      <Input label="IMAP-Server" value={form.host} onChangeText={onHostChange} autoCapitalize="none" />
      <Input label="Port" value={form.port} onChangeText={(port) => onChange({ port })} keyboardType="number-pad" />
      <Input
        label="Benutzername (meist die E-Mail-Adresse)"
        value={form.username}
        onChangeText={(username) => onChange({ username })}
        autoCapitalize="none"
        placeholder={form.emailAddress || "wie E-Mail-Adresse"}
      />
      {form.host.trim() !== "" && (
        <Card style={{ padding: 12 }}>
          <p style={{ ...textStyle(type.caption), color: colors.fg, margin: 0 }} data-target-host>
            Verbindet mit {form.host.trim()}, Port {form.port.trim() || "–"}.
          </p>
        </Card>
      )}
      <p style={muted}>
        Das Passwort wird verschlüsselt auf dem Server gespeichert und nie wieder angezeigt. Bei IONOS: Server {IONOS_IMAP_HOST}, Port 993.
      </p>
    </FormSheet>
  );
}
