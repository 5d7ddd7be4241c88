// The invitation as text: the deep link, the mail's subject and body, and the mailto address.

import type { InvitationMessage } from "./types";

export function invitationLink(token: string): string {
  return `belura://invite?token=${encodeURIComponent(token.trim())}`;
}

export function invitationSubject(organizationName?: string | null): string {
  const organization = organizationName?.trim() ?? "";
  return organization ? `Einladung zu RIVO – ${organization}` : "Einladung zu RIVO";
}

export function invitationBody(message: InvitationMessage): string {
  const name = message.recipientName.trim();
  const organization = message.organizationName?.trim() ?? "";
  const workspaces = message.workspaceNames.map((w) => w.trim()).filter(Boolean);
  const inviter = message.inviterEmail?.trim() ?? "";
  const invited =
    "du wurdest zu RIVO" +
    (organization ? ` von ${organization}` : "") +
    (workspaces.length > 0 ? ` (${workspaces.join(", ")})` : "") +
    " eingeladen – dort organisieren wir Kunden, Termine und Aufgaben gemeinsam.";
  const lines = [
    name ? `Hallo ${name},` : "Hallo,",
    "",
    invited,
    "",
    "So geht’s:",
    "1. RIVO öffnen (Windows-Programm oder Android-App).",
    "2. Auf der Anmeldeseite „Ich habe eine Einladung“ wählen.",
    "3. Diesen Einladungscode einfügen:",
    "",
    message.token.trim(),
    "",
    "Ist RIVO schon installiert, reicht auch ein Klick auf diesen Link:",
    invitationLink(message.token),
    "",
    "Bis gleich in RIVO!",
  ];
  if (inviter) lines.push(inviter);
  return lines.join("\n");
}

export function invitationMailto(email: string, message: InvitationMessage): string {
  const address = encodeURIComponent(email.trim()).replaceAll("%40", "@");
  const subject = encodeURIComponent(invitationSubject(message.organizationName));
  const body = encodeURIComponent(invitationBody(message));
  return `mailto:${address}?subject=${subject}&body=${body}`;
}
