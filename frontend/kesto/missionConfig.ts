// The mission form and the configuration the backend stores: defaults, the German search prompt,
// form to configuration and back, and the schedule texts.
import { KESTO_TARGETS, MISSION_TIMEZONE, SCHEDULE_CRON } from "./constants";
import type { MissionConfig, MissionForm, MissionMode, MissionSchedule, MissionTargetKey, SearchMission } from "./types";

export function defaultMissionForm(assigneeId: string | null): MissionForm {
  return {
    name: "Norddeutschland: Vereine & Veranstalter",
    targets: KESTO_TARGETS.map((t) => t.key),
    regions: ["Hamburg", "Schleswig-Holstein"],
    cities: "",
    leagues: "",
    notes: "",
    leadsPerRun: 10,
    mode: "auto",
    minimumScore: 55,
    highQualityThreshold: 75,
    schedule: "weekly",
    assigneeId,
    createFollowupTask: true,
    monthlyBudget: 20,
    paused: false,
    storedCron: null,
  };
}

/** Pieces of a comma, semicolon or line separated text, trimmed, without empties or repeats. */
export function splitList(text: string): string[] {
  const items: string[] = [];
  for (const piece of text.split(/[,;\r\n]/)) {
    const item = piece.trim();
    if (item !== "" && !items.includes(item)) items.push(item);
  }
  return items;
}

export function joinGerman(items: readonly string[]): string {
  if (items.length <= 1) return items[0] ?? "";
  return `${items.slice(0, -1).join(", ")} und ${items[items.length - 1]}`;
}

const selectedTargets = (keys: readonly MissionTargetKey[]) => KESTO_TARGETS.filter((t) => keys.includes(t.key));

export const PROMPT_RELEVANCE_LINE =
  "Relevant sind Organisationen, die Tickets verkaufen oder verkaufen könnten - ideal mit Website und erreichbarer Ansprechperson (Geschäftsführung, Ticketing, Vorstand).";

export function buildSearchPrompt(form: Pick<MissionForm, "targets" | "regions" | "cities" | "leagues" | "notes">): string {
  const targets = selectedTargets(form.targets);
  const sports = targets.flatMap((t) => (t.sport ? [t.sport] : []));
  const groups: string[] = [];
  if (sports.length > 0) groups.push(`${joinGerman(sports)}-Vereine mit Zuschauerbetrieb (Heimspiele mit Eintritt)`);
  if (targets.some((t) => t.key === "events")) groups.push("Veranstalter und Spielstätten mit regelmäßigem Ticketverkauf");
  const places = [...form.regions, ...splitList(form.cities)];
  const what = groups.length > 0 ? groups.join(" sowie ") : "Organisationen mit Ticketverkauf";
  const where = places.length > 0 ? ` in ${joinGerman(places)}.` : " in Deutschland.";
  const lines = [`Finde ${what}${where}`];
  const leagues = splitList(form.leagues);
  if (leagues.length > 0) lines.push(`Bevorzugte Ligen/Spielklassen: ${leagues.join(", ")}.`);
  lines.push(PROMPT_RELEVANCE_LINE);
  const notes = form.notes.trim();
  if (notes !== "") lines.push(notes);
  return lines.join("\n");
}

export function modeFlags(mode: MissionMode, form: Pick<MissionForm, "minimumScore" | "highQualityThreshold">) {
  if (mode === "review") {
    return {
      review_before_create: true,
      auto_create_companies: false,
      auto_create_leads: false,
      high_quality_threshold: form.highQualityThreshold,
    };
  }
  if (mode === "full") {
    return {
      review_before_create: false,
      auto_create_companies: true,
      auto_create_leads: true,
      high_quality_threshold: form.minimumScore,
    };
  }
  return {
    review_before_create: true,
    auto_create_companies: true,
    auto_create_leads: true,
    high_quality_threshold: form.highQualityThreshold,
  };
}

function scheduleOfCron(cron: string | null): MissionSchedule {
  if (!cron) return "manual";
  return cron === SCHEDULE_CRON.weekdays ? "weekdays" : "weekly";
}

function cronFor(form: MissionForm): string | null {
  if (form.schedule === "manual") return null;
  // A cron text of its own (set outside this form) stays while the form still shows it as chosen.
  if (form.storedCron && scheduleOfCron(form.storedCron) === form.schedule) return form.storedCron;
  return SCHEDULE_CRON[form.schedule];
}

export function buildMissionConfig(form: MissionForm): MissionConfig {
  const targets = selectedTargets(form.targets);
  const companyTypes = [...new Set(targets.map((t) => t.companyType))];
  return {
    name: form.name.trim(),
    description: `KESTO-Mission: ${targets.map((t) => t.label).join(", ")}`,
    search_prompt: buildSearchPrompt(form),
    target_entity_type: "company",
    sport_filters: targets.flatMap((t) => (t.sport ? [t.sport] : [])),
    company_type_filters: companyTypes,
    industry_filters: [...companyTypes],
    country_filters: ["DE"],
    region_filters: [...form.regions],
    city_filters: splitList(form.cities),
    league_filters: splitList(form.leagues),
    target_new_leads_per_run: form.leadsPerRun,
    max_candidates_per_run: Math.max(3 * form.leadsPerRun, 10),
    minimum_score: form.minimumScore,
    ...modeFlags(form.mode, form),
    require_website: true,
    require_contact: false,
    default_assignee_id: form.assigneeId ?? null,
    create_followup_task: form.createFollowupTask,
    followup_task_delay_hours: 24,
    monthly_budget: form.monthlyBudget,
    schedule_enabled: form.schedule !== "manual" && !form.paused,
    schedule_cron: cronFor(form),
    timezone: MISSION_TIMEZONE,
  };
}

// Fields of the configuration that no form field stands behind. A new mission gets them from the
// form's values; an edit leaves them as stored, so a value set elsewhere (a description of its own,
// other industries, a larger candidate maximum) survives saving the form.
const NOT_IN_FORM = [
  "description",
  "target_entity_type",
  "industry_filters",
  "country_filters",
  "max_candidates_per_run",
  "require_website",
  "require_contact",
  "followup_task_delay_hours",
  "timezone",
] as const;

export type MissionPatch = Omit<MissionConfig, (typeof NOT_IN_FORM)[number]>;

/** What an edit sends: the configuration of the form without the values the form does not hold. */
export function buildMissionPatch(form: MissionForm): MissionPatch {
  const config: Partial<MissionConfig> = { ...buildMissionConfig(form) };
  for (const field of NOT_IN_FORM) delete config[field];
  return config as MissionPatch;
}

export function stringList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : [];
}

function modeOfRow(row: Pick<SearchMission, "auto_create_leads" | "review_before_create">): MissionMode {
  if (!row.auto_create_leads) return "review";
  return row.review_before_create ? "auto" : "full";
}

export function missionFormFromRow(row: SearchMission): MissionForm {
  const sports = stringList(row.sport_filters);
  const companyTypes = stringList(row.company_type_filters);
  const targets = KESTO_TARGETS.filter((t) =>
    t.sport ? sports.includes(t.sport) : companyTypes.includes(t.companyType),
  ).map((t) => t.key);
  const regions = stringList(row.region_filters);
  const cities = stringList(row.city_filters).join(", ");
  const leagues = stringList(row.league_filters).join(", ");
  const cron = row.schedule_cron || null;
  // The prompt of the filters alone; what the stored prompt adds after it are the notes.
  const base = buildSearchPrompt({ targets, regions, cities, leagues, notes: "" });
  const stored = row.search_prompt ?? "";
  const notes = stored.startsWith(base) ? stored.slice(base.length).trim() : "";
  return {
    name: row.name ?? "",
    targets,
    regions,
    cities,
    leagues,
    notes,
    leadsPerRun: row.target_new_leads_per_run,
    mode: modeOfRow(row),
    minimumScore: row.minimum_score,
    highQualityThreshold: row.high_quality_threshold ?? 75,
    schedule: scheduleOfCron(cron),
    assigneeId: row.default_assignee_id ?? null,
    createFollowupTask: row.create_followup_task,
    monthlyBudget: row.monthly_budget ?? null,
    paused: !row.schedule_enabled && cron !== null,
    storedCron: cron,
  };
}

export function describeSchedule(cron: string | null | undefined, enabled: boolean | null | undefined): string {
  if (enabled !== true || !cron) return "Nur manuell";
  if (cron === SCHEDULE_CRON.weekly) return "Wöchentlich, montags 7:00";
  if (cron === SCHEDULE_CRON.weekdays) return "Werktags 7:00";
  return `Zeitplan: ${cron}`;
}
