import { describe, expect, it } from "vitest";
import {
  buildMissionConfig,
  buildMissionPatch,
  buildSearchPrompt,
  defaultMissionForm,
  describeSchedule,
  missionFormFromRow,
  PROMPT_RELEVANCE_LINE,
  splitList,
} from "./missionConfig";
import type { MissionForm, SearchMission } from "./types";

const form = (patch: Partial<MissionForm> = {}): MissionForm => ({ ...defaultMissionForm("user-1"), ...patch });

describe("splitList", () => {
  it.each([
    ["Kiel; Lübeck,\nKiel", ["Kiel", "Lübeck"]],
    ["Kiel, , Kiel", ["Kiel"]],
    ["  ", []],
    ["kiel, Kiel", ["kiel", "Kiel"]],
    ["A\r\nB;;C", ["A", "B", "C"]],
  ])("%j → %j", (text, items) => expect(splitList(text)).toEqual(items));
});

describe("buildSearchPrompt", () => {
  it.each<[string, Partial<MissionForm>, string[]]>([
    [
      "the default form",
      {},
      [
        "Finde Fußball, Handball, Basketball, Volleyball und Eishockey-Vereine mit Zuschauerbetrieb (Heimspiele mit Eintritt) sowie Veranstalter und Spielstätten mit regelmäßigem Ticketverkauf in Hamburg und Schleswig-Holstein.",
        PROMPT_RELEVANCE_LINE,
      ],
    ],
    [
      "targets in table order, cities deduplicated, leagues and trimmed notes",
      {
        targets: ["handball", "football"],
        regions: ["Bayern"],
        cities: "München; Augsburg, München",
        leagues: "Regionalliga\n3. Liga",
        notes: "  Nur Herren  ",
      },
      [
        "Finde Fußball und Handball-Vereine mit Zuschauerbetrieb (Heimspiele mit Eintritt) in Bayern, München und Augsburg.",
        "Bevorzugte Ligen/Spielklassen: Regionalliga, 3. Liga.",
        PROMPT_RELEVANCE_LINE,
        "Nur Herren",
      ],
    ],
    [
      "only events and no places",
      { targets: ["events"], regions: [] },
      ["Finde Veranstalter und Spielstätten mit regelmäßigem Ticketverkauf in Deutschland.", PROMPT_RELEVANCE_LINE],
    ],
    [
      "no target at all, one place, notes keep inner line breaks",
      { targets: [], regions: [], cities: "Kiel", notes: "a\nb " },
      ["Finde Organisationen mit Ticketverkauf in Kiel.", PROMPT_RELEVANCE_LINE, "a\nb"],
    ],
    [
      "a city repeating a region stands twice",
      { targets: ["football"], regions: ["Bremen"], cities: "Bremen" },
      ["Finde Fußball-Vereine mit Zuschauerbetrieb (Heimspiele mit Eintritt) in Bremen und Bremen.", PROMPT_RELEVANCE_LINE],
    ],
  ])("%s", (_, patch, lines) => expect(buildSearchPrompt(form(patch))).toBe(lines.join("\n")));
});

describe("buildMissionConfig", () => {
  it("turns the default form into the whole configuration, in field order", () => {
    const config = buildMissionConfig(form());
    expect(Object.keys(config)).toEqual([
      "name", "description", "search_prompt", "target_entity_type", "sport_filters", "company_type_filters",
      "industry_filters", "country_filters", "region_filters", "city_filters", "league_filters",
      "target_new_leads_per_run", "max_candidates_per_run", "minimum_score", "review_before_create",
      "auto_create_companies", "auto_create_leads", "high_quality_threshold", "require_website", "require_contact",
      "default_assignee_id", "create_followup_task", "followup_task_delay_hours", "monthly_budget",
      "schedule_enabled", "schedule_cron", "timezone",
    ]);
    expect(config).toMatchObject({
      name: "Norddeutschland: Vereine & Veranstalter",
      description: "KESTO-Mission: Fußball, Handball, Basketball, Volleyball, Eishockey, Veranstalter & Spielstätten",
      target_entity_type: "company",
      sport_filters: ["Fußball", "Handball", "Basketball", "Volleyball", "Eishockey"],
      company_type_filters: ["Sportverein", "Veranstalter"],
      industry_filters: ["Sportverein", "Veranstalter"],
      country_filters: ["DE"],
      region_filters: ["Hamburg", "Schleswig-Holstein"],
      city_filters: [],
      league_filters: [],
      target_new_leads_per_run: 10,
      max_candidates_per_run: 30,
      minimum_score: 55,
      require_website: true,
      require_contact: false,
      default_assignee_id: "user-1",
      create_followup_task: true,
      followup_task_delay_hours: 24,
      monthly_budget: 20,
      schedule_enabled: true,
      schedule_cron: "0 7 * * 1",
      timezone: "Europe/Berlin",
    });
  });

  it.each([
    [5, 15],
    [10, 30],
    [20, 60],
    [2, 10],
  ])("%i leads per run allow %i candidates", (leadsPerRun, max) =>
    expect(buildMissionConfig(form({ leadsPerRun })).max_candidates_per_run).toBe(max),
  );

  it.each([
    ["auto", true, true, true, 75],
    ["review", true, false, false, 75],
    ["full", false, true, true, 55],
    ["anything else", true, true, true, 75],
  ])("mode %s sets its flags", (mode, review, companies, leads, threshold) =>
    expect(buildMissionConfig(form({ mode: mode as MissionForm["mode"] }))).toMatchObject({
      review_before_create: review,
      auto_create_companies: companies,
      auto_create_leads: leads,
      high_quality_threshold: threshold,
    }),
  );

  it.each<[string, Partial<MissionForm>, boolean, string | null]>([
    ["weekly", { schedule: "weekly" }, true, "0 7 * * 1"],
    ["weekdays", { schedule: "weekdays" }, true, "0 7 * * 1-5"],
    ["manual", { schedule: "manual" }, false, null],
    ["paused weekly keeps its cron and stays paused", { schedule: "weekly", paused: true, storedCron: "0 7 * * 1" }, false, "0 7 * * 1"],
    ["paused, switched to weekdays, is not resumed", { schedule: "weekdays", paused: true, storedCron: "0 7 * * 1" }, false, "0 7 * * 1-5"],
    ["a cron of its own stays while weekly is chosen", { schedule: "weekly", storedCron: "30 6 * * 3" }, true, "30 6 * * 3"],
    ["a cron of its own gives way to weekdays", { schedule: "weekdays", storedCron: "30 6 * * 3" }, true, "0 7 * * 1-5"],
  ])("schedule: %s", (_, patch, enabled, cron) => {
    const config = buildMissionConfig(form(patch));
    expect([config.schedule_enabled, config.schedule_cron]).toEqual([enabled, cron]);
  });

  it.each<[string, Partial<MissionForm>, string[], string[]]>([
    ["events alone", { targets: ["events"] }, [], ["Veranstalter"]],
    ["two sports", { targets: ["icehockey", "handball"] }, ["Handball", "Eishockey"], ["Sportverein"]],
  ])("targets: %s", (_, patch, sports, types) => {
    const config = buildMissionConfig(form(patch));
    expect([config.sport_filters, config.company_type_filters]).toEqual([sports, types]);
  });

  it("trims the name and keeps regions in the order they were picked", () => {
    const config = buildMissionConfig(form({ name: "  Süd  ", regions: ["Bayern", "Berlin"], assigneeId: null }));
    expect([config.name, config.region_filters, config.default_assignee_id]).toEqual(["Süd", ["Bayern", "Berlin"], null]);
  });

  it("an edit sends what the form holds and nothing the form does not carry", () => {
    const patch = buildMissionPatch(form({ leadsPerRun: 20 }));
    for (const notInForm of NOT_IN_FORM) expect(patch).not.toHaveProperty(notInForm);
    expect(patch).toMatchObject({ target_new_leads_per_run: 20, schedule_cron: "0 7 * * 1" });
  });
});

// The configuration's values that no field of the mission form stands behind.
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
];

const row = (patch: Partial<SearchMission> = {}): SearchMission => {
  const config = buildMissionConfig(form());
  return {
    id: "m1",
    workspace_id: "w1",
    name: config.name,
    search_prompt: config.search_prompt,
    sport_filters: config.sport_filters,
    company_type_filters: config.company_type_filters,
    region_filters: config.region_filters,
    city_filters: config.city_filters,
    league_filters: config.league_filters,
    target_new_leads_per_run: 10,
    minimum_score: 55,
    high_quality_threshold: 75,
    review_before_create: true,
    auto_create_leads: true,
    schedule_enabled: true,
    schedule_cron: "0 7 * * 1",
    default_assignee_id: "user-1",
    create_followup_task: true,
    monthly_budget: 20,
    ...patch,
  };
};

describe("an edit of a stored mission", () => {
  // Set outside the form: a description of its own, other industries, a larger candidate maximum.
  const stored = {
    ...row({ target_new_leads_per_run: 5 }),
    description: "Vereine mit eigener Halle",
    industry_filters: ["Sportverein", "Stadionbetreiber"],
    max_candidates_per_run: 100,
    require_website: false,
    followup_task_delay_hours: 48,
  };

  it.each<[string, Partial<MissionForm>, Record<string, unknown>]>([
    ["saved unchanged", {}, { target_new_leads_per_run: 5 }],
    ["with more leads per run", { leadsPerRun: 20 }, { target_new_leads_per_run: 20 }],
    ["with other targets", { targets: ["handball"] }, { sport_filters: ["Handball"], company_type_filters: ["Sportverein"] }],
  ])("%s keeps what the form does not carry", (_, edit, sent) => {
    const patch = buildMissionPatch({ ...missionFormFromRow(stored), ...edit });
    for (const notInForm of NOT_IN_FORM) expect(patch).not.toHaveProperty(notInForm);
    expect(patch).toMatchObject(sent);
  });
});

describe("missionFormFromRow", () => {
  it("reads the default mission back to the default form", () => {
    expect(missionFormFromRow(row())).toEqual({ ...form(), storedCron: "0 7 * * 1" });
  });

  it.each<[string, Partial<SearchMission>, Partial<MissionForm>]>([
    ["paused weekdays mission", { schedule_enabled: false, schedule_cron: "0 7 * * 1-5" }, { schedule: "weekdays", paused: true }],
    ["unknown cron text reads as weekly", { schedule_cron: "15 9 * * 2" }, { schedule: "weekly", paused: false, storedCron: "15 9 * * 2" }],
    ["manual mission", { schedule_enabled: false, schedule_cron: null }, { schedule: "manual", paused: false }],
    ["empty cron text is manual", { schedule_enabled: true, schedule_cron: "" }, { schedule: "manual", storedCron: null }],
    ["no auto leads is review", { auto_create_leads: false, review_before_create: true }, { mode: "review" }],
    ["auto leads without review is full", { auto_create_leads: true, review_before_create: false, high_quality_threshold: 60 }, { mode: "full", highQualityThreshold: 60 }],
    ["null threshold reads as 75", { high_quality_threshold: null }, { highQualityThreshold: 75 }],
    ["null arrays read as empty", { sport_filters: null, company_type_filters: null, region_filters: null, city_filters: null }, { targets: [], regions: [], cities: "" }],
    ["non-strings are dropped", { region_filters: ["Bremen", 4, null], city_filters: "Kiel" }, { regions: ["Bremen"], cities: "" }],
    ["events by company type only", { sport_filters: [], company_type_filters: ["Veranstalter"] }, { targets: ["events"] }],
    ["a prompt edited at its start gives empty notes", { search_prompt: "Suche etwas anderes\nmit Notiz" }, { notes: "" }],
    ["a null prompt gives empty notes", { search_prompt: null }, { notes: "" }],
    ["null name and budget", { name: null, monthly_budget: null }, { name: "", monthlyBudget: null }],
  ])("%s", (_, patch, expected) => expect(missionFormFromRow(row(patch))).toMatchObject(expected));

  it.each([
    { notes: "Keine Jugendvereine\nmit eigener Halle", cities: "Kiel, Lübeck", leagues: "Regionalliga" },
    { notes: "Nur Herren", targets: ["events" as const], regions: [] },
  ])("a saved prompt parses back to its notes: %j", (patch) => {
    const config = buildMissionConfig(form(patch));
    const back = missionFormFromRow(row({ ...config, high_quality_threshold: config.high_quality_threshold }));
    expect(back.notes).toBe(patch.notes);
    expect(buildMissionConfig(back).search_prompt).toBe(config.search_prompt);
  });

  it("a full-mode mission keeps its minimum score as threshold when switched to auto", () => {
    const stored = buildMissionConfig(form({ mode: "full", minimumScore: 62 }));
    const back = missionFormFromRow(row({ ...stored }));
    expect(buildMissionConfig({ ...back, mode: "auto" }).high_quality_threshold).toBe(62);
  });
});

describe("describeSchedule", () => {
  it.each<[string | null, boolean | null, string]>([
    ["0 7 * * 1", true, "Wöchentlich, montags 7:00"],
    ["0 7 * * 1-5", true, "Werktags 7:00"],
    ["30 6 * * 3", true, "Zeitplan: 30 6 * * 3"],
    ["0 7 * * 1", false, "Nur manuell"],
    [null, true, "Nur manuell"],
    ["", true, "Nur manuell"],
    ["0 7 * * 1", null, "Nur manuell"],
  ])("%j, %j → %s", (cron, enabled, text) => expect(describeSchedule(cron, enabled)).toBe(text));
});
