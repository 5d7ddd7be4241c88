// The invitation once created: whether it went out by mail, the ways to pass it on, and the code,
// which is shown here once and nowhere again.
import { useState } from "react";
import { openExternal } from "../../ui/app/desktop/openExternal";
import { Button, StatusPill, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { copyText } from "./clipboard";
import { invitationBody, invitationMailto } from "./invitationTexts";
import { secondaryOnSheet } from "./sheetButton";
import type { InvitationMessage } from "./types";

export interface InvitationResultProps {
  email: string;
  message: InvitationMessage;
  emailFailed: boolean;
  onFinish: () => void;
}

type Copied = "none" | "message" | "code";

export function InvitationResult({ email, message, emailFailed, onFinish }: InvitationResultProps) {
  const { colors, radius, space, type } = useTheme();
  const [copied, setCopied] = useState<Copied>("none");
  const [mailOpened, setMailOpened] = useState(false);
  const body = { ...textStyle(type.body), color: colors.fg, margin: 0 };
  const caption = { ...textStyle(type.caption), color: colors.fgMuted, margin: 0 };

  const copy = async (what: Exclude<Copied, "none">, text: string) => {
    if (await copyText(text)) setCopied(what);
  };
  const openMail = () => {
    setMailOpened(true);
    openExternal(invitationMailto(email, message)).catch(() => setMailOpened(false));
  };

  return (
    <div style={{ display: "flex", flexDirection: "column", gap: space.md }}>
      <StatusPill label="Einladung erstellt" tone="success" />
      <p style={body}>
        {emailFailed
          ? `Die automatische E-Mail an ${email} konnte nicht verschickt werden. Bitte schick die Einladung selbst – sie enthält einen Link und eine kurze Anleitung.`
          : `Die Einladung geht automatisch per E-Mail an ${email}. Kommt sie nicht an (bitte auch im Spam-Ordner nachsehen), kannst du sie hier selbst weitergeben.`}
      </p>
      <Button
        label={mailOpened ? "Mailprogramm geöffnet ✓" : "Selbst per E-Mail senden"}
        variant={emailFailed ? "primary" : "secondary"}
        onPress={openMail}
        style={emailFailed ? undefined : secondaryOnSheet(colors)}
      />
      {mailOpened && (
        <p style={caption}>
          Im Mailprogramm nur noch auf „Senden“ klicken. Kein Mailprogramm? Dann „Einladung kopieren“ und z. B. per WhatsApp schicken.
        </p>
      )}
      <Button
        label={copied === "message" ? "Einladung kopiert ✓" : "Einladung kopieren"}
        variant="secondary"
        onPress={() => void copy("message", invitationBody(message))}
        style={secondaryOnSheet(colors)}
      />
      <div
        style={{
          display: "flex",
          flexDirection: "column",
          gap: space.sm,
          padding: space.md,
          background: colors.bgSunken,
          border: `1px solid ${colors.border}`,
          borderRadius: radius.md,
        }}
      >
        <p style={caption}>Einladungscode (wird nur jetzt angezeigt)</p>
        <p
          data-testid="invitation-code"
          style={{ ...textStyle(type.emphasis), color: colors.fg, margin: 0, userSelect: "text", wordBreak: "break-all", letterSpacing: 0.5 }}
        >
          {message.token}
        </p>
        <div>
          <Button
            label={copied === "code" ? "Code kopiert ✓" : "Nur Code kopieren"}
            variant="ghost"
            size="sm"
            onPress={() => void copy("code", message.token)}
          />
        </div>
      </div>
      <Button
        label="Fertig"
        variant={emailFailed ? "secondary" : "primary"}
        onPress={onFinish}
        style={emailFailed ? secondaryOnSheet(colors) : undefined}
      />
    </div>
  );
}
