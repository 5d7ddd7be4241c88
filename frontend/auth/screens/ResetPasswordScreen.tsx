import { useEffect, useState } from "react";
import { Button, ErrorState, Input } from "../../ui/kit";
import { LoadingScreen } from "../../ui/app/LoadingScreen";
import { useAppRouter, useRouteParams } from "../../ui/app/routing";
import { AppPath } from "../../ui/app/routing/appPaths";
import { CenteredColumn, ErrorLine, Fields, MutedText } from "./parts";
import { PASSWORD_MISMATCH } from "../passwordTexts";
import { Screen } from "../../ui/kit";
import { exchangeRecoveryCode, translateAuthError, updatePassword } from "../../data";

type LinkState = "pending" | "ready" | "error";

export function ResetPasswordScreen() {
  const { code } = useRouteParams();
  const router = useAppRouter();
  const [linkState, setLinkState] = useState<LinkState>(code ? "pending" : "error");
  const [password, setPassword] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (!code) {
      setLinkState("error");
      return;
    }
    let current = true;
    setLinkState("pending");
    exchangeRecoveryCode(code).then(
      () => current && setLinkState("ready"),
      () => current && setLinkState("error"),
    );
    return () => {
      current = false;
    };
  }, [code]);

  if (linkState === "pending") return <LoadingScreen />;
  if (linkState === "error") {
    return (
      <Screen style={{ justifyContent: "center", padding: 24 }}>
        <ErrorState
          title="Link ungültig"
          description="Dieser Link zum Zurücksetzen ist ungültig oder abgelaufen. Bitte fordere einen neuen an."
        />
      </Screen>
    );
  }

  const matches = password !== "" && password === confirmation;
  const submit = async () => {
    if (!matches || busy) return;
    setBusy(true);
    setError(null);
    try {
      await updatePassword(password);
      router.replace(AppPath.home);
    } catch (failure) {
      setError(translateAuthError(failure));
    } finally {
      setBusy(false);
    }
  };
  return (
    <CenteredColumn>
      <MutedText>Wähle ein neues Passwort für dein Konto.</MutedText>
      <Fields>
        <Input label="Neues Passwort" value={password} onChangeText={setPassword} secureTextEntry autoCapitalize="none" autoComplete="new-password" />
        <Input
          label="Passwort bestätigen"
          value={confirmation}
          onChangeText={setConfirmation}
          secureTextEntry
          autoCapitalize="none"
          autoComplete="new-password"
          errorMessage={confirmation !== "" && !matches ? PASSWORD_MISMATCH : null}
        />
      </Fields>
      <ErrorLine message={error} />
      <Button label="Passwort speichern" onPress={() => void submit()} disabled={!matches || busy} loading={busy} />
    </CenteredColumn>
  );
}
