// "Lead verloren": an optional reason, typed or taken from the common ones.
import { useState } from "react";
import { Button, FormSheet, Input } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { TEXT_LIMITS } from "../../data/textLimits";

const COMMON_REASONS = ["Preis", "Wettbewerber", "Kein Bedarf", "Kein Budget", "Keine Rückmeldung"] as const;

export interface LeadLostSheetProps {
  isSubmitting: boolean;
  errorMessage: string | null;
  onSubmit: (reason: string) => void | Promise<unknown>;
  onClose: () => void;
}

export function LeadLostSheet({ isSubmitting, errorMessage, onSubmit, onClose }: LeadLostSheetProps) {
  const { space } = useTheme();
  const [reason, setReason] = useState("");
  return (
    <FormSheet
      visible
      title="Lead verloren"
      submitLabel="Als verloren markieren"
      canSubmit={!isSubmitting}
      isSubmitting={isSubmitting}
      errorMessage={errorMessage}
      onClose={onClose}
      onSubmit={() => onSubmit(reason)}
    >
      <Input label="Grund (optional)" value={reason} onChangeText={setReason} maxLength={TEXT_LIMITS["leads.status_reason"]} placeholder="Warum hat es nicht geklappt?" multiline />
      <div style={{ display: "flex", flexWrap: "wrap", gap: space.sm }}>
        {COMMON_REASONS.map((label) => (
          <Button key={label} label={label} size="sm" variant="secondary" onPress={() => setReason(label)} />
        ))}
      </div>
    </FormSheet>
  );
}
