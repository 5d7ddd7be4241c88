// "Einstellungen": the signed-in account, the password, the colour theme, the legal pages, sign-out
// and deleting the account.
import { useState, type ReactNode } from "react";
import { useActiveWorkspace, useSignOut } from "../../data";
import { LEGAL_LINKS } from "../../auth";
import { useAuthSession } from "../../data/session";
import { openExternal } from "../../ui/app/desktop/openExternal";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { goBackOr } from "../../ui/app/routing";
import { AppPath } from "../../ui/app/routing/appPaths";
import {
  Avatar,
  bareButton,
  Button,
  Card,
  PropertyRow,
  SectionHeader,
  Segmented,
  singleLine,
  textStyle,
  useToast,
} from "../../ui/kit";
import { useTextShades, useThemeStore, useTheme } from "../../ui/theme";
import { usePagePadding } from "../../ui/theme/breakpoint";
import { appVersion } from "../../ui/appVersion";
import { ChangePasswordSheet } from "./ChangePasswordSheet";
import { DeleteAccountSheet } from "./DeleteAccountSheet";
import { THEME_OPTIONS, isThemeMode } from "./themeOptions";

const CONTENT_MAX_WIDTH = 720;

export function SettingsScreen() {
  const { colors, space, type } = useTheme();
  const padding = usePagePadding();
  const { session } = useAuthSession();
  const { data: bootstrap, activeWorkspace } = useActiveWorkspace(session?.user.id);
  const mode = useThemeStore((s) => s.mode);
  const setMode = useThemeStore((s) => s.setMode);
  const signOut = useSignOut();
  const [changingPassword, setChangingPassword] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const toast = useToast();

  const email = session?.user.email || null;
  const muted = { ...textStyle(type.body), color: colors.fgMuted, margin: 0 };

  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      <PageHeader
        title="Einstellungen"
        subtitle="Konto und Darstellung"
        onBack={() => goBackOr(AppPath.more)}
        hideWorkspaceSwitcher
      />
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
        <div
          style={{
            display: "flex",
            flexDirection: "column",
            gap: space.xl,
            maxWidth: CONTENT_MAX_WIDTH,
            boxSizing: "border-box",
            padding,
          }}
        >
          <Section title="Konto">
            <Card style={{ padding: 0 }}>
              <div style={{ display: "flex", alignItems: "center", gap: space.md, padding: space.lg }}>
                <Avatar name={email} size={40} />
                <div style={{ display: "flex", flexDirection: "column", minWidth: 0 }}>
                  <span style={{ ...textStyle(type.emphasis), ...singleLine, color: colors.fg }}>{email ?? "—"}</span>
                  <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>Angemeldet</span>
                </div>
              </div>
              <div style={{ borderTop: `1px solid ${colors.border}` }}>
                <PropertyRow label="E-Mail" value={email ?? "—"} />
                <PropertyRow label="Organisation" value={bootstrap?.organization?.name || "—"} />
                <PropertyRow label="Workspace" value={activeWorkspace?.name ?? "Alle"} isLast />
              </div>
            </Card>
            <div>
              <Button label="Passwort ändern" variant="secondary" size="sm" onPress={() => setChangingPassword(true)} />
            </div>
          </Section>

          <Section title="Darstellung">
            <Card style={{ display: "flex", flexDirection: "column", gap: space.md }}>
              <p style={muted}>„System“ folgt der Einstellung deines Geräts bzw. von Windows.</p>
              <Segmented
                options={THEME_OPTIONS}
                value={mode}
                onChange={(value) => {
                  if (isThemeMode(value)) setMode(value);
                }}
              />
            </Card>
          </Section>

          <Section title="Rechtliches">
            <Card style={{ display: "flex", flexDirection: "column", alignItems: "flex-start", gap: space.md }}>
              <ExternalLink label="Impressum" url={LEGAL_LINKS.imprint} />
              <ExternalLink label="Datenschutzerklärung" url={LEGAL_LINKS.privacy} />
            </Card>
          </Section>

          <div style={{ display: "flex", flexDirection: "column", alignItems: "flex-start", gap: space.md }}>
            <Button
              label="Abmelden"
              variant="dangerGhost"
              size="sm"
              loading={signOut.isPending}
              onPress={() =>
                signOut.mutate(undefined, {
                  onError: () => toast.show("Abmelden ist fehlgeschlagen. Bitte versuche es erneut.", "danger"),
                })
              }
            />
            {email && <Button label="Konto löschen" variant="dangerGhost" size="sm" onPress={() => setDeleting(true)} />}
            {appVersion && <p style={{ ...textStyle(type.caption), color: colors.fgMuted, margin: 0 }}>RIVO Version {appVersion}</p>}
          </div>
        </div>
      </div>
      {changingPassword && <ChangePasswordSheet onClose={() => setChangingPassword(false)} />}
      {deleting && <DeleteAccountSheet onClose={() => setDeleting(false)} />}
    </div>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  const { space } = useTheme();
  return (
    <section style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader title={title} />
      {children}
    </section>
  );
}

function ExternalLink({ label, url }: { label: string; url: string }) {
  const { type } = useTheme();
  const { accentText } = useTextShades();
  const toast = useToast();
  return (
    <button
      type="button"
      role="link"
      className="rivo-focusable"
      onClick={() => void openExternal(url).catch(() => toast.show(`${label} konnte nicht geöffnet werden: ${url}`, "danger"))}
      style={{ ...bareButton, ...textStyle(type.body), color: accentText }}
    >
      {label}
    </button>
  );
}
