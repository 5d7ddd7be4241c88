// The five section stacks: header titles of their screens and the right each screen needs.
import type { PermissionKey } from "../../../data";

export type Section = "home" | "kalender" | "aufgaben" | "crm" | "mehr";

export interface ScreenFrame {
  title?: string;
  header: boolean;
  permission?: PermissionKey;
}

// Keys are the screen's segments below its section; "" is the section's index screen.
const FRAMES: Readonly<Record<Section, Readonly<Record<string, ScreenFrame>>>> = {
  home: { "": { header: false } },
  kalender: {
    "": { header: false, permission: "calendar.read" },
    "[id]": { title: "Termin", header: true, permission: "calendar.read" },
  },
  aufgaben: {
    "": { header: false, permission: "tasks.read" },
    "[id]": { title: "Aufgabe", header: true, permission: "tasks.read" },
  },
  crm: {
    "": { header: false, permission: "crm.read" },
    "lead/[id]": { title: "Lead", header: true, permission: "crm.read" },
    companies: { title: "Unternehmen", header: true, permission: "crm.read" },
    "companies/[id]": { title: "Unternehmen", header: true, permission: "crm.read" },
    contacts: { title: "Kontakte", header: true, permission: "crm.read" },
    "contacts/[id]": { title: "Kontakt", header: true, permission: "crm.read" },
  },
  mehr: {
    "": { title: "Mehr", header: false },
    team: { title: "Team", header: false, permission: "team.read" },
    kesto: { title: "KESTO", header: false, permission: "kesto.read" },
    kommunikation: { title: "Kommunikation", header: false, permission: "email.read" },
    "kommunikation-thread/[id]": { title: "Unterhaltung", header: false, permission: "email.read" },
    benachrichtigungen: { title: "Benachrichtigungen", header: false },
    eingang: { title: "Eingang", header: false },
    workspaces: { title: "Workspaces", header: false },
    einstellungen: { title: "Einstellungen", header: false },
    integrationen: { title: "Integrationen", header: false },
    import: { title: "Import & Export", header: false },
  },
};

export function screenFrame(section: Section, segments: readonly string[]): ScreenFrame {
  const at = segments.indexOf(section);
  const key = at >= 0 ? segments.slice(at + 1).join("/") : "";
  return FRAMES[section][key] ?? { header: false };
}
