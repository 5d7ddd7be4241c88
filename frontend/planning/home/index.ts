// The home screen: the daily briefing's data function, query and vocabulary, and the screen's parts.
export * from "./types";
export { briefingKeys } from "./keys";
export { BRIEFING_LOAD_FAILED, BRIEFING_NO_ACCESS, DailyBriefingDisabledError, fetchDailyBriefing, normalizeDailyBriefing } from "./briefingApi";
export { BRIEFING_FRESH_MS, useDailyBriefing } from "./briefingQueries";
export {
  AGENDA_TASK_LIMIT,
  BRIEFING_COUNT_TILES,
  countTileFor,
  GETTING_STARTED_STEPS,
  PRIORITY_KIND_LABELS,
  priorityKindLabel,
} from "./vocabulary";
export { dateLineFor, greetingFor } from "./greeting";
export { TodayAgenda, type TodayAgendaProps } from "./TodayAgenda";
export { GettingStartedCard } from "./GettingStartedCard";
export { HomeScreen } from "./HomeScreen";
