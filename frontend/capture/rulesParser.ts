// The German rules that turn a typed capture into proposed entries when the analysis service cannot
// be used: the text is cut into pieces, each piece gets one type by keyword lists and by whether it
// holds a date, its date goes through the shared resolver, and date phrases leave the titles of tasks
// and appointments. Word tests treat only ASCII letters, digits and "_" as word characters (as \b).
import { resolveGermanDateTime } from "../ui/dates";
import type { QuickCaptureEntry, QuickCaptureType } from "./types";

export const UNCLEAR_REASON =
  "Keine eindeutigen Schlüsselwörter oder Datumsangabe erkannt - bitte Typ selbst wählen.";
export const PLACEHOLDER_ERROR = "Platzhalter-Index außerhalb des erwarteten Bereichs.";

// Page-wide, never reset: ids stay unique across captures.
let idCounter = 0;

// Private-use characters around a number: they never occur in typed text, and contain no dot,
// semicolon or line break, so the pieces they stand for are not split.
const PLACEHOLDER_OPEN = "\uE000";
const PLACEHOLDER_CLOSE = "\uE001";
const PLACEHOLDER = new RegExp(`${PLACEHOLDER_OPEN}(\\d+)${PLACEHOLDER_CLOSE}`, "g");

const PROTECTED = /[\w.-]+@[\w.-]+\.\w+|\b\d{1,2}\.\d{1,2}\.(?:\d{4})?(?!\d)/g;
const CONNECTIVES = /\b(?:danach|außerdem|und dann|dann)\b/gi;
const SEPARATORS = /[\n.;]+/;

export function splitCaptureText(text: string): string[] {
  const stored: string[] = [];
  const guarded = text.replace(PROTECTED, (match) => {
    stored.push(match);
    return `${PLACEHOLDER_OPEN}${stored.length - 1}${PLACEHOLDER_CLOSE}`;
  });
  return guarded
    .replace(CONNECTIVES, "\n")
    .split(SEPARATORS)
    .map((piece) => piece.trim())
    .filter((piece) => piece !== "")
    .map((piece) =>
      piece.replace(PLACEHOLDER, (_, index: string) => {
        const value = stored[Number(index)];
        if (value === undefined) throw new Error(PLACEHOLDER_ERROR);
        return value;
      }),
    );
}

const IDEA = /\bidee\b|wäre\s+(?:es\s+)?(?:cool|gut|super|schön)|könnten wir|überlegen/;
const NOTE = /notiz\s+(?:zu|bei|für|an)\b|\bvermerken\b/;
const LEAD_WORDS = /\bneue[rn]?\s+(?:kontakt|lead|firma|kunde)\b/;
const EMAIL = /[\w.-]+@[\w.-]+\.\w+/;
const PHONE = /\b0\d[\d\s/-]{5,}\b/;
const APPOINTMENT = /\b(?:termin|treffen|meeting|besuch|vor ort)\b/;
const TASK =
  /\b(?:muss|müssen|soll|sollen|bitte|erledigen|schicken|senden|anrufen|kümmern|vorbereiten|klären|bestellen|buchen|erinnern)\b/;

/** The type of one piece by the rules in their order. */
export function classifyPiece(piece: string, hasDate: boolean): QuickCaptureType {
  const text = piece.toLowerCase();
  if (IDEA.test(text)) return "idea";
  if (NOTE.test(text)) return "note";
  if (LEAD_WORDS.test(text) || EMAIL.test(text) || PHONE.test(text)) return "lead";
  if (APPOINTMENT.test(text) && hasDate) return "event";
  if (TASK.test(text)) return "task";
  if (hasDate) return "event";
  return "unclear";
}

const NAME_WORD = "[A-ZÄÖÜ][A-Za-z0-9_äöüß]*";
// Letter case matters: a capitalised "Mit" at a sentence start introduces no name.
const CONTACT = new RegExp(`\\b(?:bei|von|mit|für)\\s+(${NAME_WORD}(?:\\s+${NAME_WORD})?)`);

/** One or two capitalised words after a lower-case "bei", "von", "mit" or "für". */
export function findContactNameHint(piece: string): string | undefined {
  return CONTACT.exec(piece)?.[1];
}

const WEEKDAY_WORDS = "übermorgen|morgen|heute|montag|dienstag|mittwoch|donnerstag|freitag|samstag|sonntag";
const DATE_PHRASES: readonly string[] = [
  `(?:(?:am|bis|ab)\\s+)?(?:(?:nächsten|kommenden)\\s+)?(?:${WEEKDAY_WORDS})`,
  `(?:(?:am|bis)\\s+)?\\d{1,2}\\.\\d{1,2}\\.(?:\\d{2,4})?`,
  `(?:um\\s+)?\\d{1,2}(?::\\d{2})?\\s*uhr`,
  `in\\s+\\d+\\s+(?:tagen|wochen)`,
  `vormittags|nachmittags|abends|mittags|früh`,
];
const PHRASE_PATTERNS = DATE_PHRASES.map((p) => new RegExp(`(^|\\s)(?:${p})(?=$|[\\s,.;:!?])`, "gi"));

/** The title without its day and time phrases; a title made only of them stays as it was. */
export function stripDatePhrases(title: string): string {
  let out = title;
  for (const pattern of PHRASE_PATTERNS) out = out.replace(pattern, "$1");
  out = out
    .replace(/\s{2,}/g, " ")
    .replace(/^[\s,.;:-]+|[\s,.;:-]+$/g, "");
  if (out === "") return title;
  return out.charAt(0).toUpperCase() + out.slice(1);
}

function baseTitle(piece: string): string {
  return piece.replace(/[,;]+$/, "").trim();
}

/** One entry per piece of the text, in text order. */
export function parseQuickCaptureText(text: string, referenceDate: Date = new Date()): QuickCaptureEntry[] {
  return splitCaptureText(text).map((piece) => {
    const resolved = resolveGermanDateTime(piece, referenceDate);
    const type = classifyPiece(piece, resolved !== null);
    const title = baseTitle(piece);
    const entry: QuickCaptureEntry = {
      id: `qc-${Date.now()}-${idCounter++}`,
      type,
      rawText: piece,
      title: (type === "task" || type === "event") && resolved ? stripDatePhrases(title) : title,
    };
    const contact = findContactNameHint(piece);
    if (contact) entry.contactNameHint = contact;
    if (resolved && (type === "task" || type === "event" || type === "lead")) {
      entry.dateHint = resolved.matchedText.toLowerCase();
      entry.resolvedStartAt = resolved.date.toISOString();
      entry.isDateAmbiguous = resolved.isAmbiguous;
    }
    if (type === "unclear") entry.reasonUnclear = UNCLEAR_REASON;
    return entry;
  });
}

export async function parseQuickCapture(text: string, referenceDate: Date = new Date()): Promise<QuickCaptureEntry[]> {
  return parseQuickCaptureText(text, referenceDate);
}
