// How a duplicate candidate's match is shown.
import { wholePercent } from "../../ui/money";

export const matchTypeLabels: Readonly<Record<string, string>> = {
  DOMAIN_EXACT: "Gleiche Website",
  NAME_CITY_EXACT: "Gleicher Name & Ort",
  NAME_SIMILAR: "Ähnlicher Name",
  EMAIL_EXACT: "Gleiche E-Mail",
};

/** The match label (a type without one as it came), " · " and the confidence as a whole percentage. */
export function matchText(matchType: string, confidence: number): string {
  return `${matchTypeLabels[matchType] ?? matchType} · ${wholePercent(confidence)}%`;
}
