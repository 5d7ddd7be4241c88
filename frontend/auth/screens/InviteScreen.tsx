import { useEffect, useRef, useState } from "react";
import { Button, Input, useWriteGuard } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { Redirect, useAppRouter, useRouteParams } from "../../ui/app/routing";
import { useAcceptInvitation } from "../useAcceptInvitation";
import { CenteredColumn, ErrorLine, Fields, MutedText } from "./parts";
import { PASSWORD_MISMATCH } from "../passwordTexts";
import { DEFAULT_ERROR_FALLBACK, signInWithPassword, signUpWithPassword, translateAuthError, useAuthSession } from "../../data";

export const CONFIRM_EMAIL_FIRST =
  "Konto wurde erstellt. Bitte bestätige deine E-Mail-Adresse über den Link, den wir dir geschickt haben, und öffne diesen Einladungslink danach erneut.";

type Mode = "login" | "register";

export function InviteScreen() {
  const { space } = useTheme();
  const { token } = useRouteParams();
  const { session, isLoading } = useAuthSession();
  const router = useAppRouter();
  const accept = useAcceptInvitation();
  const [code, setCode] = useState(token ?? "");
  const [mode, setMode] = useState<Mode>("login");
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [error, setError] = useState<string | null>(null);
  // Sign-in (or sign-up) and acceptance are one submission, once per press.
  const guard = useWriteGuard();
  const busy = guard.busy;
  // Set on the first press: a session that appears because of this flow keeps the screen.
  const started = useRef(false);

  useEffect(() => {
    if (token !== undefined) setCode(token);
  }, [token]);

  if (isLoading) return null;
  if (session && !started.current) return <Redirect href="/(app)/no-organization" params={{ token: code }} />;

  const mismatch = mode === "register" && password !== "" && password !== confirmation;
  const canSubmit = code.trim() !== "" && email.trim() !== "" && password !== "" && !mismatch && !busy;

  const run = () => guard.run(submit);
  const submit = async () => {
    if (!canSubmit) return;
    started.current = true;
    setError(null);
    try {
      if (mode === "login") {
        try {
          await signInWithPassword(email.trim(), password);
        } catch (failure) {
          throw new Error(translateAuthError(failure));
        }
      } else {
        let signedIn: boolean;
        try {
          ({ signedIn } = await signUpWithPassword(email.trim(), password));
        } catch (failure) {
          throw new Error(translateAuthError(failure));
        }
        if (!signedIn) throw new Error(CONFIRM_EMAIL_FIRST);
      }
      await accept.mutateAsync(code.trim());
      router.replace("/(app)/(tabs)/home");
    } catch (failure) {
      const message = failure instanceof Error ? failure.message : "";
      setError(message || DEFAULT_ERROR_FALLBACK);
    }
  };

  return (
    <CenteredColumn top>
      <MutedText>
        Gib den Einladungscode ein, den du erhalten hast, und melde dich an oder erstelle ein Konto mit der eingeladenen E-Mail-Adresse.
      </MutedText>
      <Input label="Einladungscode" value={code} onChangeText={setCode} autoCapitalize="none" />
      <div style={{ display: "flex", gap: space.sm }}>
        <div style={{ flex: 1, display: "flex", flexDirection: "column" }}>
          <Button label="Ich habe ein Konto" variant={mode === "login" ? "primary" : "secondary"} onPress={() => setMode("login")} />
        </div>
        <div style={{ flex: 1, display: "flex", flexDirection: "column" }}>
          <Button label="Neues Konto" variant={mode === "register" ? "primary" : "secondary"} onPress={() => setMode("register")} />
        </div>
      </div>
      <Fields>
        <Input label="E-Mail" value={email} onChangeText={setEmail} autoCapitalize="none" keyboardType="email-address" autoComplete="email" />
        <Input
          label="Passwort"
          value={password}
          onChangeText={setPassword}
          secureTextEntry
          autoCapitalize="none"
          autoComplete={mode === "register" ? "new-password" : "current-password"}
        />
        {mode === "register" && (
          <Input
            label="Passwort bestätigen"
            value={confirmation}
            onChangeText={setConfirmation}
            secureTextEntry
            autoCapitalize="none"
            autoComplete="new-password"
            errorMessage={mismatch ? PASSWORD_MISMATCH : null}
          />
        )}
      </Fields>
      <ErrorLine message={error} />
      <Button
        label={mode === "login" ? "Anmelden und Einladung annehmen" : "Konto erstellen und Einladung annehmen"}
        onPress={() => void run()}
        disabled={!canSubmit}
        loading={busy}
      />
    </CenteredColumn>
  );
}
