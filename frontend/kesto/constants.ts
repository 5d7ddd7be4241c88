// The fixed choices of a mission: targets, regions, schedules, modes.
import type { MissionMode, MissionSchedule, MissionTarget } from "./types";

export const KESTO_TARGETS: readonly MissionTarget[] = [
  { key: "football", label: "Fußball", sport: "Fußball", companyType: "Sportverein" },
  { key: "handball", label: "Handball", sport: "Handball", companyType: "Sportverein" },
  { key: "basketball", label: "Basketball", sport: "Basketball", companyType: "Sportverein" },
  { key: "volleyball", label: "Volleyball", sport: "Volleyball", companyType: "Sportverein" },
  { key: "icehockey", label: "Eishockey", sport: "Eishockey", companyType: "Sportverein" },
  { key: "events", label: "Veranstalter & Spielstätten", sport: null, companyType: "Veranstalter" },
];

export const GERMAN_STATES: readonly string[] = [
  "Baden-Württemberg",
  "Bayern",
  "Berlin",
  "Brandenburg",
  "Bremen",
  "Hamburg",
  "Hessen",
  "Mecklenburg-Vorpommern",
  "Niedersachsen",
  "Nordrhein-Westfalen",
  "Rheinland-Pfalz",
  "Saarland",
  "Sachsen",
  "Sachsen-Anhalt",
  "Schleswig-Holstein",
  "Thüringen",
];

export const SCHEDULE_CRON: Readonly<Record<Exclude<MissionSchedule, "manual">, string>> = {
  weekly: "0 7 * * 1",
  weekdays: "0 7 * * 1-5",
};

export const MISSION_TIMEZONE = "Europe/Berlin";

export interface MissionModeOption {
  mode: MissionMode;
  title: string;
  description: string;
}

export const MISSION_MODE_OPTIONS: readonly MissionModeOption[] = [
  {
    mode: "auto",
    title: "Automatisch ab gutem Score",
    description: "Starke Treffer werden direkt zu Leads, die übrigen landen unter „Zu prüfen“.",
  },
  {
    mode: "review",
    title: "Immer erst prüfen",
    description: "Jeder Treffer landet unter „Zu prüfen“ – du übernimmst oder lehnst ab.",
  },
  { mode: "full", title: "Vollautomatisch", description: "Jeder Treffer ab Mindest-Score wird ohne Prüfung zum Lead." },
];
