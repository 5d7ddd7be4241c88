import { useState } from "react";
import { Link } from "react-router";
import { BrandMark, Button, Input, textStyle } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";
import { openExternal } from "../../ui/app/desktop/openExternal";
import { HOME_ROUTE } from "../../ui/app/gates/admission";
import { loadRouteChunksAhead, routeUrl, useAppRouter } from "../../ui/app/routing";
import { LEGAL_LINKS } from "../legalLinks";
import { CenteredColumn, ErrorLine, Fields, MutedText } from "./parts";
import { signInWithPassword, translateAuthError, useSessionEndNotice } from "../../data";

export function SignInScreen() {
  const { colors, radius, space, type } = useTheme();
  const { accentText } = useTextShades();
  const ended = useSessionEndNotice();
  const router = useAppRouter();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const canSubmit = email.trim() !== "" && password !== "" && !busy;

  const submit = async () => {
    if (!canSubmit) return;
    setBusy(true);
    setError(null);
    // The code of the signed-in area's gate and layouts loads while the account service answers.
    loadRouteChunksAhead(HOME_ROUTE);
    try {
      await signInWithPassword(email.trim(), password);
      router.replace(HOME_ROUTE);
    } catch (failure) {
      setError(translateAuthError(failure));
    } finally {
      setBusy(false);
    }
  };

  const link = { ...textStyle(type.label), color: accentText, textDecoration: "none" };
  const legal = { ...textStyle(type.caption), color: colors.fgMuted, background: "none", border: "none", padding: 0, cursor: "pointer" };
  return (
    <CenteredColumn>
      <div style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
        <div style={{ display: "flex", alignItems: "center", gap: space.sm }}>
          <BrandMark size={36} />
          <h1 style={{ ...textStyle(type.display), letterSpacing: 0.5, color: colors.fg, margin: 0 }}>RIVO</h1>
        </div>
        <MutedText>Melde dich mit deinem BELURA- oder MIRELO-Konto an.</MutedText>
      </div>
      {ended && (
        // Why the last session ended, when the user did not sign out here.
        <div
          role="status"
          style={{
            ...textStyle(type.body),
            color: colors.fg,
            background: `${colors.warning}1F`,
            border: `1px solid ${colors.warning}66`,
            borderRadius: radius.md,
            padding: space.md,
          }}
        >
          {ended}
        </div>
      )}
      <Fields>
        <Input label="E-Mail" value={email} onChangeText={setEmail} autoCapitalize="none" keyboardType="email-address" autoComplete="email" />
        <Input
          label="Passwort"
          value={password}
          onChangeText={setPassword}
          secureTextEntry
          autoCapitalize="none"
          autoComplete="current-password"
          onSubmitEditing={() => void submit()}
        />
      </Fields>
      <ErrorLine message={error} />
      <Button label="Anmelden" onPress={() => void submit()} disabled={!canSubmit} loading={busy} />
      <div style={{ display: "flex", flexDirection: "column", alignItems: "center", gap: space.sm }}>
        <Link to={routeUrl("/(auth)/forgot-password")} style={link}>
          Passwort vergessen?
        </Link>
        <Link to={routeUrl("/(auth)/invite")} style={link}>
          Ich habe eine Einladung
        </Link>
        <div style={{ display: "flex", gap: space.md, marginTop: space.sm }}>
          <button type="button" role="link" style={legal} onClick={() => void openExternal(LEGAL_LINKS.imprint).catch(() => {})}>
            Impressum
          </button>
          <button type="button" role="link" style={legal} onClick={() => void openExternal(LEGAL_LINKS.privacy).catch(() => {})}>
            Datenschutz
          </button>
        </div>
      </div>
    </CenteredColumn>
  );
}
