// "Gemeinsames E-Mail-Postfach": the workspace's IMAP mailboxes with their state, connecting and
// disconnecting them. Until the backend has the e-mail feature, the card only says it is coming.
import { useState } from "react";
import { Button, Card, Dialog, Mail, StatusPill, singleLine, textStyle, useToast } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { ConnectMailboxSheet } from "./ConnectMailboxSheet";
import { useConnectImapMailbox, useDisconnectImapMailbox, useEmailSuggestions, useImapMailboxes } from "./emailQueries";
import { DEFAULT_IMAP, guessImapHost } from "./imapHost";
import { mailboxStatus, type MailboxForm } from "./vocabulary";
import type { EmailAccount } from "./types";

const lastFetch = (at: string | null): string =>
  at
    ? `Zuletzt abgerufen: ${new Date(at).toLocaleString("de-DE", { day: "2-digit", month: "2-digit", hour: "2-digit", minute: "2-digit" })}`
    : "Noch nicht abgerufen";

const EMPTY_FORM: MailboxForm = { emailAddress: "", password: "", host: DEFAULT_IMAP.host, port: String(DEFAULT_IMAP.port), username: "" };

export function ImapMailboxCard({ workspaceId, canManage }: { workspaceId: string; canManage: boolean }) {
  const { colors, space, type } = useTheme();
  const toast = useToast();
  const suggestions = useEmailSuggestions(workspaceId);
  const ready = Array.isArray(suggestions.data);
  const mailboxes = useImapMailboxes(workspaceId, ready);
  const connect = useConnectImapMailbox(workspaceId);
  const disconnect = useDisconnectImapMailbox(workspaceId);
  const [form, setForm] = useState<MailboxForm>(EMPTY_FORM);
  const [hostEdited, setHostEdited] = useState(false);
  const [connecting, setConnecting] = useState(false);
  const [leaving, setLeaving] = useState<EmailAccount | null>(null);
  const list = mailboxes.data ?? [];
  const muted = { ...textStyle(type.caption), color: colors.fgMuted, margin: 0 };

  const close = () => {
    setForm((f) => ({ ...f, password: "" }));
    setConnecting(false);
  };
  // A failure stays in the mutation's state, which the sheet shows until the next attempt.
  const submit = () => {
    const username = form.username.trim() === "" ? form.emailAddress : form.username;
    return connect
      .mutateAsync({ workspaceId, emailAddress: form.emailAddress, host: form.host, port: Number(form.port), username, password: form.password })
      .then(
        () => {
          close();
          toast.show("Postfach verbunden. Die ersten E-Mails werden gleich abgerufen.", "success");
        },
        () => undefined,
      );
  };

  return (
    <Card style={{ display: "flex", flexDirection: "column", gap: space.md }}>
      <div style={{ display: "flex", alignItems: "center", gap: space.sm }}>
        <Mail size={18} color={colors.accent} aria-hidden />
        <span style={{ ...textStyle(type.emphasis), color: colors.fg }}>Gemeinsames E-Mail-Postfach</span>
      </div>
      <p style={muted}>
        RIVO liest neue E-Mails alle paar Minuten, sortiert Newsletter, Werbung und automatische Nachrichten aus und macht aus wichtigen
        E-Mails Aufgaben, Termine oder Notizen. Eindeutige Fälle von bekannten Kunden werden direkt angelegt, alles andere erscheint als
        Vorschlag im Eingang.
      </p>
      {!ready ? (
        <p style={{ ...textStyle(type.body), color: colors.fg, margin: 0 }}>
          Wird gerade eingerichtet – sobald das Backend bereit ist, kannst du hier das Postfach verbinden.
        </p>
      ) : (
        <>
          {list.map((mailbox) => {
            const status = mailboxStatus(mailbox);
            return (
              <div
                key={mailbox.id}
                data-mailbox={mailbox.email_address}
                style={{ display: "flex", alignItems: "center", gap: space.md, borderTop: `1px solid ${colors.border}`, paddingTop: space.md }}
              >
                <div style={{ display: "flex", flexDirection: "column", gap: 2, flex: 1, minWidth: 0 }}>
                  <span style={{ ...textStyle(type.body), ...singleLine, color: colors.fg }}>{mailbox.email_address}</span>
                  <span style={muted}>{lastFetch(mailbox.last_sync_at)}</span>
                </div>
                {/* The pill keeps its full label and sits on the row's centre; the address gives way. */}
                <span style={{ display: "flex", flexShrink: 0 }}>
                  <StatusPill label={status.label} tone={status.tone} />
                </span>
                {canManage && (
                  <Button label="Trennen" variant="dangerGhost" size="sm" accessibilityLabel={`${mailbox.email_address} trennen`} onPress={() => setLeaving(mailbox)} />
                )}
              </div>
            );
          })}
          {canManage ? (
            <div>
              <Button
                label={list.length === 0 ? "Postfach verbinden" : "Weiteres Postfach verbinden"}
                variant="secondary"
                size="sm"
                onPress={() => {
                  setForm((f) => ({ ...f, password: "" }));
                  // A server typed by hand holds for one opening of the sheet; the next mailbox
                  // starts out following its address again.
                  setHostEdited(false);
                  setConnecting(true);
                }}
              />
            </div>
          ) : (
            list.length === 0 && <p style={muted}>Verbinden dürfen Mitglieder mit der Berechtigung für Einstellungen.</p>
          )}
        </>
      )}
      {connecting && (
        <ConnectMailboxSheet
          form={form}
          onChange={(patch) => setForm((f) => ({ ...f, ...patch }))}
          onAddressChange={(emailAddress) => setForm((f) => ({ ...f, emailAddress, host: hostEdited ? f.host : guessImapHost(emailAddress) }))}
          onHostChange={(host) => {
            setHostEdited(true);
            setForm((f) => ({ ...f, host }));
          }}
          isSubmitting={connect.isPending}
          errorMessage={connect.isError ? connect.error.message : null}
          onSubmit={submit}
          onClose={close}
        />
      )}
      <Dialog
        visible={leaving !== null}
        title="Postfach trennen?"
        description="Es werden keine neuen E-Mails mehr abgerufen. Bereits angelegte Aufgaben bleiben erhalten."
        confirmLabel="Trennen"
        confirmVariant="danger"
        cancelLabel="Abbrechen"
        onCancel={() => setLeaving(null)}
        onConfirm={() => {
          if (leaving) {
            disconnect.mutate(leaving.id, {
              onError: (error) => toast.show(error.message || "Das Postfach konnte nicht getrennt werden.", "danger"),
            });
          }
          setLeaving(null);
        }}
      />
    </Card>
  );
}
