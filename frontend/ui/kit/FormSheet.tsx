import type { ReactNode } from "react";
import { useTextShades } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import { Button, type ButtonVariant } from "./Button";
import { Sheet } from "./Sheet";
import { textStyle } from "./style";
import { submitOnEnter } from "./submitOnEnter";
import { useWriteGuard } from "./useWriteGuard";

export interface FormSheetProps {
  visible: boolean;
  title: string;
  children?: ReactNode;
  submitLabel?: string;
  submitVariant?: ButtonVariant;
  canSubmit?: boolean;
  isSubmitting?: boolean;
  errorMessage?: string | null;
  /** The save; a promise keeps the form busy and open until it settles (one save at a time). */
  onSubmit: () => void | Promise<unknown>;
  onClose: () => void;
  dangerLabel?: string;
  onDanger?: () => void;
  maxHeightPercent?: number;
}

export function FormSheet({
  visible,
  title,
  children,
  submitLabel = "Speichern",
  submitVariant = "primary",
  canSubmit = false,
  isSubmitting = false,
  errorMessage,
  onSubmit,
  onClose,
  dangerLabel,
  onDanger,
  maxHeightPercent,
}: FormSheetProps) {
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  // The button and Enter share one guard; while the save runs the sheet stays, so its outcome
  // (the error line with the input kept, or the caller's close) has a place to show.
  const guard = useWriteGuard();
  const submitting = isSubmitting || guard.busy;
  const submit = () => void guard.run(onSubmit);
  const close = () => {
    if (!isSubmitting && !guard.running()) onClose();
  };
  return (
    <Sheet visible={visible} onClose={close} maxHeightPercent={maxHeightPercent} accessibilityLabel={title}>
      <div onKeyDown={submitOnEnter(canSubmit && !submitting, submit)} style={{ display: "flex", flexDirection: "column", padding: space.lg, gap: space.md }}>
        <h2 style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>{title}</h2>
        {children}
        {errorMessage ? (
          <div role="alert" style={{ fontSize: 12, lineHeight: "16px", color: dangerText }}>
            {errorMessage}
          </div>
        ) : null}
        <Button
          label={submitLabel}
          variant={submitVariant}
          loading={submitting}
          disabled={!canSubmit}
          onPress={submit}
        />
        <Button label="Abbrechen" variant="ghost" disabled={submitting} onPress={close} />
        {dangerLabel && onDanger && <Button label={dangerLabel} variant="dangerGhost" size="sm" disabled={submitting} onPress={onDanger} />}
      </div>
    </Sheet>
  );
}
