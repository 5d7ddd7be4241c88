// Labels, icons, tones and targets of the briefing's count tiles and priority kinds, and the first
// steps of an empty workspace.
import {
  Calendar,
  Clock,
  MessageSquare,
  Radar,
  SquareCheckBig,
  Upload,
  UserPlus,
  Users,
  type IconGlyph,
  type Tone,
} from "../../ui/kit";
import { AppPath } from "../../ui/app/routing/appPaths";

export interface CountTileKind {
  label: string;
  icon: IconGlyph;
  /** The tone while the value is above 0. */
  tone: Tone;
  route: string;
}

export const BRIEFING_COUNT_TILES: Readonly<Record<string, CountTileKind>> = {
  events: { label: "Termine heute", icon: Calendar, tone: "accent", route: AppPath.calendar },
  open_tasks: { label: "Offene Aufgaben", icon: SquareCheckBig, tone: "info", route: AppPath.tasks },
  followups_due: { label: "Nachfassungen fällig", icon: Clock, tone: "warning", route: AppPath.crm },
  kesto_hot_leads: { label: "Neue KESTO-Treffer", icon: Radar, tone: "success", route: AppPath.kesto },
  threads_awaiting_reply: { label: "Wartende Antworten", icon: MessageSquare, tone: "neutral", route: AppPath.conversations },
};

export interface CountTile {
  key: string;
  label: string;
  icon: IconGlyph;
  value: number;
  tone: Tone;
  /** Where a tap leads; null for a key this page does not know. */
  route: string | null;
}

const own = <T,>(table: Readonly<Record<string, T>>, key: string): T | undefined =>
  Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;

/** One tile of a count key: a known key by the table, any other with blanks for underscores and no target. */
export function countTileFor(key: string, value: number): CountTile {
  const kind = own(BRIEFING_COUNT_TILES, key);
  const tone: Tone = value > 0 && kind ? kind.tone : "neutral";
  if (!kind) return { key, label: key.replace(/_/g, " "), icon: SquareCheckBig, value, tone, route: null };
  return { key, label: kind.label, icon: kind.icon, value, tone, route: kind.route };
}

/** The tiles in the order of the reply's keys. */
export function countTilesOf(counts: Readonly<Record<string, number>> | null): CountTile[] {
  return counts ? Object.entries(counts).map(([key, value]) => countTileFor(key, value)) : [];
}

export interface PriorityKindLabel {
  label: string;
  tone: Tone;
}

export const PRIORITY_KIND_LABELS: Readonly<Record<string, PriorityKindLabel>> = {
  LEAD_FOLLOWUP_DUE: { label: "Nachfassen fällig", tone: "warning" },
  LEAD_FOLLOWUP_OVERDUE: { label: "Nachfassen überfällig", tone: "danger" },
  LEAD_NO_NEXT_ACTION: { label: "Kein nächster Schritt", tone: "warning" },
  LEAD_HOT: { label: "Heißer Lead", tone: "success" },
  TASK_OVERDUE: { label: "Aufgabe überfällig", tone: "danger" },
  TASK_DUE_TODAY: { label: "Aufgabe heute fällig", tone: "accent" },
  EVENT_TODAY: { label: "Termin heute", tone: "accent" },
  KESTO_REVIEW: { label: "KESTO prüfen", tone: "accent" },
  EMAIL_AWAITING_REPLY: { label: "Antwort ausstehend", tone: "warning" },
};

/** The pill of a priority: by its kind in upper case; none is "Wichtig", an unknown one in words. */
export function priorityKindLabel(kind: string | null | undefined): PriorityKindLabel {
  if (!kind) return { label: "Wichtig", tone: "warning" };
  const known = own(PRIORITY_KIND_LABELS, kind.toUpperCase());
  if (known) return known;
  const words = kind.toLowerCase().replace(/_/g, " ");
  return { label: words.charAt(0).toUpperCase() + words.slice(1), tone: "warning" };
}

export interface GettingStartedStep {
  title: string;
  description: string;
  icon: IconGlyph;
  route: string;
}

export const GETTING_STARTED_STEPS: readonly GettingStartedStep[] = [
  { title: "Kundenliste importieren", description: "Bestehende Kunden aus Excel/CSV übernehmen.", icon: Upload, route: AppPath.import },
  {
    title: "Ersten Lead anlegen",
    description: "Ein Unternehmen, mit dem du ins Geschäft kommen willst.",
    icon: UserPlus,
    route: AppPath.crm,
  },
  { title: "Team einladen", description: "Kolleginnen und Kollegen dazuholen.", icon: Users, route: AppPath.team },
  { title: "KESTO einrichten", description: "Neue passende Unternehmen automatisch finden lassen.", icon: Radar, route: AppPath.kesto },
];

/** Tasks the agenda shows at most. */
export const AGENDA_TASK_LIMIT = 5;
