// The entries of the "Mehr" menu in their three sections, each behind its permission, with the
// counters of open e-mail suggestions and unread notifications.
import type { PermissionKey } from "../../data";
import { Bell, CircleQuestionMark, Inbox, Layers, Mail, Plug, Radar, Settings, Upload, Users, type IconGlyph } from "../../ui/kit";
import { AppPath } from "../../ui/app/routing/appPaths";

export interface MoreMenuEntry {
  key: string;
  title: string;
  description: string;
  icon: IconGlyph;
  /** Route path; empty for an entry with an action. */
  href: string;
  badge?: number;
  visible: boolean;
  action?: () => void;
}

export interface MoreMenuSection {
  title: string;
  entries: MoreMenuEntry[];
}

/** The permission keys that hide entries; every other entry is always shown. */
export const MORE_MENU_GATES = ["kesto.read", "email.read", "team.read", "crm.write", "settings.manage"] as const satisfies readonly PermissionKey[];
export type MoreMenuGate = (typeof MORE_MENU_GATES)[number];

export interface MoreMenuInput {
  granted: Readonly<Record<MoreMenuGate, boolean>>;
  openSuggestions: number;
  unreadNotifications: number;
  supportEmail: string;
  onSupport: () => void;
}

const positive = (n: number): number | undefined => (Number.isFinite(n) && n > 0 ? Math.floor(n) : undefined);

/** The sections with only their visible entries; a section left without entries is dropped. */
export function buildMoreMenu(input: MoreMenuInput): MoreMenuSection[] {
  const { granted } = input;
  const sections: MoreMenuSection[] = [
    {
      title: "Vertrieb",
      entries: [
        { key: "kesto", title: "KESTO", description: "Findet automatisch neue Firmen, die zu deinen Kriterien passen.", icon: Radar, href: AppPath.kesto, visible: granted["kesto.read"] },
        { key: "kommunikation", title: "Kommunikation", description: "E-Mails mit KI-Zusammenfassung und Antwortentwürfen.", icon: Mail, href: AppPath.conversations, visible: granted["email.read"] },
        { key: "eingang", title: "Eingang", description: "Vorschläge aus E-Mails, Ideen und unklare Einträge.", icon: Inbox, href: AppPath.inbox, badge: positive(input.openSuggestions), visible: true },
      ],
    },
    {
      title: "Organisation",
      entries: [
        { key: "team", title: "Team", description: "Mitglieder einladen und Rollen verwalten.", icon: Users, href: AppPath.team, visible: granted["team.read"] },
        { key: "workspaces", title: "Workspaces", description: "Arbeitsbereiche und wer in welchem arbeitet.", icon: Layers, href: AppPath.workspaces, visible: true },
        { key: "import", title: "Import & Export", description: "Kundenliste aus Excel/CSV übernehmen oder Daten sichern.", icon: Upload, href: AppPath.import, visible: granted["crm.write"] },
        { key: "integrationen", title: "Integrationen", description: "Verbundene Konten wie Google oder Microsoft.", icon: Plug, href: AppPath.integrations, visible: granted["settings.manage"] },
      ],
    },
    {
      title: "Persönlich",
      entries: [
        { key: "benachrichtigungen", title: "Benachrichtigungen", description: "Hinweise zu Zuweisungen und fälligen Nachfassungen.", icon: Bell, href: AppPath.notifications, badge: positive(input.unreadNotifications), visible: true },
        { key: "einstellungen", title: "Einstellungen", description: "Konto, Darstellung und Abmelden.", icon: Settings, href: AppPath.settings, visible: true },
        { key: "support", title: "Hilfe & Support", description: `Frage, Problem oder Idee? Schreib uns an ${input.supportEmail}.`, icon: CircleQuestionMark, href: "", visible: true, action: input.onSupport },
      ],
    },
  ];
  return sections
    .map((section) => ({ ...section, entries: section.entries.filter((entry) => entry.visible) }))
    .filter((section) => section.entries.length > 0);
}

/** Cards in rows of `perRow`; a short last row is filled with empty places so every card keeps one width. */
export function gridRows<T>(items: readonly T[], perRow: number): (T | null)[][] {
  const rows: (T | null)[][] = [];
  for (let i = 0; i < items.length; i += perRow) {
    const row: (T | null)[] = items.slice(i, i + perRow);
    while (row.length < perRow) row.push(null);
    rows.push(row);
  }
  return rows;
}
