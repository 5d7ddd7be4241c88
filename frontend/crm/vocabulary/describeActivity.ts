// The description of a timeline entry in German: the backend writes status codes, stage names and
// amounts into the text of status, stage and value changes ("ACTIVE → WON", "new → qualified",
// "null → 12500").
import { leadStatusLabels, stageLabel } from "./labels";
import { formatEuro } from "../../ui/money";

const EN_DASH = "\u2013";
const ARROW = "\u2192";

// Letters, digits and "_" count as word characters around a status code.
const STATUS_CODE = /(?<![\p{L}\p{N}_])(ACTIVE|ON_HOLD|WON|LOST|DO_NOT_CONTACT)(?![\p{L}\p{N}_])/gu;
const DECIMAL_NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

function describeValue(part: string): string {
  if (part === "" || part === "null") return EN_DASH;
  if (DECIMAL_NUMBER.test(part)) {
    const value = Number(part);
    if (Number.isFinite(value)) return formatEuro(value);
  }
  return part;
}

function mapArrowParts(text: string, describe: (part: string) => string): string {
  return text
    .split(ARROW)
    .map((part) => describe(part.trim()))
    .join(` ${ARROW} `);
}

export function describeActivity(activityType: string, description: string | null | undefined): string | null | undefined {
  if (!description) return description;
  switch (activityType) {
    case "STATUS_CHANGED":
      return description.replace(STATUS_CODE, (code) => leadStatusLabels[code as keyof typeof leadStatusLabels]);
    case "STAGE_CHANGED":
      return description.includes(ARROW) ? mapArrowParts(description, stageLabel) : description;
    case "VALUE_CHANGED":
      return description.includes(ARROW) ? mapArrowParts(description, describeValue) : description;
    default:
      return description;
  }
}
