// Prospecting: missions, candidates, runs and the workspace's settings.
export { kestoKeys } from "./kestoQueries";
export { translateKestoError } from "./kestoErrors";
export { isRunActive } from "./runs";
export type { KestoCandidate, KestoMission, KestoSettings, MissionRun } from "./types";
