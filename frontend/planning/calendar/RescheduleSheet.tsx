// "Zeiten ändern": new start and end of an event. Moving only the start keeps the duration.
import { useState } from "react";
import { DATE_TIME_HINT, DATE_TIME_PLACEHOLDER } from "../../ui/dates";
import { FormSheet, Input } from "../../ui/kit";
import { END_BEFORE_START } from "./calendarErrors";
import { useEventTimeFields } from "./eventTimeFields";

export interface RescheduleSheetProps {
  startAt: string;
  endAt: string;
  isSaving: boolean;
  /** The save; a promise keeps the sheet busy and open until it settles. */
  onSave: (fields: { p_start_at: string; p_end_at: string }, onFailure: (message: string) => void) => void | Promise<unknown>;
  onClose: () => void;
}

/** Mounted only while open, so closing it drops the edits and the error. */
export function RescheduleSheet({ startAt, endAt, isSaving, onSave, onClose }: RescheduleSheetProps) {
  const times = useEventTimeFields(new Date(startAt), new Date(endAt));
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  const canSubmit = times.start !== null && times.end !== null && !times.endBeforeStart && !isSaving;
  return (
    <FormSheet
      visible
      title="Zeiten ändern"
      canSubmit={canSubmit}
      isSubmitting={isSaving}
      errorMessage={errorMessage}
      onClose={onClose}
      onSubmit={() => {
        setErrorMessage(null);
        if (!times.start || !times.end) return;
        return onSave({ p_start_at: times.start.toISOString(), p_end_at: times.end.toISOString() }, setErrorMessage);
      }}
    >
      <Input
        label="Beginn"
        value={times.startText}
        onChangeText={times.setStartText}
        placeholder={DATE_TIME_PLACEHOLDER}
        errorMessage={times.start ? null : DATE_TIME_HINT}
        autoFocus
      />
      <Input
        label="Ende"
        value={times.endText}
        onChangeText={times.setEndText}
        placeholder={DATE_TIME_PLACEHOLDER}
        errorMessage={times.end ? (times.endBeforeStart ? END_BEFORE_START : null) : DATE_TIME_HINT}
      />
    </FormSheet>
  );
}
