import { useState } from "react";
import { Button, Input, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { CenteredColumn, ErrorLine, MutedText } from "./parts";
import { requestPasswordReset, translateAuthError } from "../../data";

export function ForgotPasswordScreen() {
  const { colors, type } = useTheme();
  const [email, setEmail] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [sent, setSent] = useState(false);
  const canSubmit = email.trim() !== "" && !busy;

  const submit = async () => {
    if (!canSubmit) return;
    setBusy(true);
    setError(null);
    try {
      await requestPasswordReset(email.trim());
      setSent(true);
    } catch (failure) {
      setError(translateAuthError(failure));
    } finally {
      setBusy(false);
    }
  };

  if (sent) {
    return (
      <CenteredColumn gap="sm" scroll={false}>
        <h1 style={{ ...textStyle(type.title), color: colors.fg, margin: 0 }}>E-Mail unterwegs</h1>
        <MutedText>
          Falls ein Konto zu dieser Adresse existiert, haben wir dir einen Link zum Zurücksetzen deines Passworts geschickt.
        </MutedText>
      </CenteredColumn>
    );
  }
  return (
    <CenteredColumn>
      <MutedText>Gib deine E-Mail-Adresse ein. Wir schicken dir einen Link zum Zurücksetzen deines Passworts.</MutedText>
      <Input label="E-Mail" value={email} onChangeText={setEmail} autoCapitalize="none" keyboardType="email-address" autoComplete="email" />
      <ErrorLine message={error} />
      <Button label="Link senden" onPress={() => void submit()} disabled={!canSubmit} loading={busy} />
    </CenteredColumn>
  );
}
