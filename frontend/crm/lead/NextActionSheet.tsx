// "Nächsten Schritt setzen": the next step's text and its optional date.
import { useState } from "react";
import { DATE_HINT, DATE_PLACEHOLDER, isoToDateInput, isValidDateInput } from "../../ui/dates";
import { FormSheet, Input } from "../../ui/kit";
import { nextActionSubmission, type NextActionSubmission } from "./leadRules";
import { TEXT_LIMITS } from "../../data/textLimits";

export interface NextActionSheetProps {
  visible: boolean;
  currentNextAction: string | null;
  currentNextActionAt: string | null;
  isSubmitting: boolean;
  errorMessage: string | null;
  onSubmit: (input: NextActionSubmission) => void | Promise<unknown>;
  onClose: () => void;
}

export function NextActionSheet({
  visible,
  currentNextAction,
  currentNextActionAt,
  isSubmitting,
  errorMessage,
  onSubmit,
  onClose,
}: NextActionSheetProps) {
  const [action, setAction] = useState(currentNextAction ?? "");
  const [date, setDate] = useState(() => isoToDateInput(currentNextActionAt));
  const submission = nextActionSubmission(action, date, currentNextActionAt);
  return (
    <FormSheet
      visible={visible}
      title="Nächsten Schritt setzen"
      canSubmit={submission !== null && !isSubmitting}
      isSubmitting={isSubmitting}
      errorMessage={errorMessage}
      onClose={onClose}
      onSubmit={() => {
        if (submission) return onSubmit(submission);
      }}
    >
      <Input label="Nächster Schritt" value={action} onChangeText={setAction} maxLength={TEXT_LIMITS["leads.next_action"]} placeholder="z. B. Rückruf vereinbaren" multiline autoFocus />
      <Input
        label="Fällig am (optional)"
        value={date}
        onChangeText={setDate}
        placeholder={DATE_PLACEHOLDER}
        errorMessage={isValidDateInput(date) ? null : DATE_HINT}
      />
    </FormSheet>
  );
}
