// "Wert des Leads": the expected revenue in euros; an empty field clears it.
import { useState } from "react";
import { FormSheet, Input } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { valueForm, valueInputText } from "./leadRules";

export interface LeadValueSheetProps {
  currentValue: number | null;
  isSubmitting: boolean;
  errorMessage: string | null;
  onSubmit: (amount: number | null) => void | Promise<unknown>;
  onClose: () => void;
}

export function LeadValueSheet({ currentValue, isSubmitting, errorMessage, onSubmit, onClose }: LeadValueSheetProps) {
  const { colors } = useTheme();
  const [text, setText] = useState(() => valueInputText(currentValue));
  const form = valueForm(text);
  return (
    <FormSheet
      visible
      title="Wert des Leads"
      canSubmit={form.valid && !isSubmitting}
      isSubmitting={isSubmitting}
      errorMessage={errorMessage}
      onClose={onClose}
      onSubmit={() => {
        if (form.valid) return onSubmit(form.amount);
      }}
    >
      <Input
        label="Erwarteter Umsatz (€)"
        value={text}
        onChangeText={setText}
        keyboardType="decimal-pad"
        placeholder="z. B. 12.500"
        errorMessage={form.valid ? null : form.error}
        autoFocus
      />
      {form.valid && form.hint && <div style={{ fontSize: 12, lineHeight: "16px", color: colors.fgMuted }}>{form.hint}</div>}
    </FormSheet>
  );
}
