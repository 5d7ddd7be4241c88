// "Score setzen": a whole score from 0 to 100 with its reason.
import { useState } from "react";
import { FormSheet, Input } from "../../ui/kit";
import { scoreForm } from "./leadRules";
import { TEXT_LIMITS } from "../../data/textLimits";

export interface ScoreEditSheetProps {
  visible: boolean;
  currentScore: number | null;
  isSubmitting: boolean;
  errorMessage: string | null;
  onSubmit: (input: { score: number; reason: string }) => void | Promise<unknown>;
  onClose: () => void;
}

export function ScoreEditSheet({ visible, currentScore, isSubmitting, errorMessage, onSubmit, onClose }: ScoreEditSheetProps) {
  const [scoreText, setScoreText] = useState(currentScore === null ? "" : String(currentScore));
  const [reason, setReason] = useState("");
  const form = scoreForm(scoreText, reason, isSubmitting);
  return (
    <FormSheet
      visible={visible}
      title="Score setzen"
      canSubmit={form.canSave}
      isSubmitting={isSubmitting}
      errorMessage={errorMessage}
      onClose={onClose}
      onSubmit={() => {
        if (form.canSave && form.score !== null) return onSubmit({ score: form.score, reason: reason.trim() });
      }}
    >
      <Input label="Score (0–100)" value={scoreText} onChangeText={setScoreText} keyboardType="number-pad" errorMessage={form.error} autoFocus />
      <Input label="Begründung" value={reason} onChangeText={setReason} maxLength={TEXT_LIMITS["leads.score_reason"]} multiline />
    </FormSheet>
  );
}
