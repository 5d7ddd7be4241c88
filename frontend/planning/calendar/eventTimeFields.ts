// The "Beginn" and "Ende" fields of the create and reschedule sheets. While the end has not been
// edited it follows the start, so moving only the start keeps the event's duration.
import { useState } from "react";
import { isoToDateTimeInput, parseDateTimeInput } from "../../ui/dates";

export interface EventTimeFields {
  startText: string;
  endText: string;
  setStartText: (text: string) => void;
  setEndText: (text: string) => void;
  start: Date | null;
  end: Date | null;
  /** Both times read, and the end lies before the start. */
  endBeforeStart: boolean;
}

/** The end text after the start text changed: the start plus `durationMs`, or `endText` as it was. */
export function followingEndText(startText: string, durationMs: number, endText: string, now = new Date()): string {
  const start = parseDateTimeInput(startText, now);
  return start ? isoToDateTimeInput(new Date(start.getTime() + durationMs).toISOString()) : endText;
}

export function useEventTimeFields(initialStart: Date, initialEnd: Date): EventTimeFields {
  const [startText, setStart] = useState(() => isoToDateTimeInput(initialStart.toISOString()));
  const [endText, setEnd] = useState(() => isoToDateTimeInput(initialEnd.toISOString()));
  const [endEdited, setEndEdited] = useState(false);
  const durationMs = initialEnd.getTime() - initialStart.getTime();
  const start = parseDateTimeInput(startText);
  const end = parseDateTimeInput(endText);
  return {
    startText,
    endText,
    setStartText: (text) => {
      setStart(text);
      if (!endEdited) setEnd((current) => followingEndText(text, durationMs, current));
    },
    setEndText: (text) => {
      setEnd(text);
      setEndEdited(true);
    },
    start,
    end,
    endBeforeStart: start !== null && end !== null && end.getTime() < start.getTime(),
  };
}
