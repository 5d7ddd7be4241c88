import type { ReactNode } from "react";
import { useTextShades } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import { Button, type ButtonVariant } from "./Button";
import { Sheet } from "./Sheet";
import { textStyle } from "./style";
import { submitOnEnter } from "./submitOnEnter";

export interface FormSheetProps {
  visible: boolean;
  title: string;
  children?: ReactNode;
  submitLabel?: string;
  submitVariant?: ButtonVariant;
  canSubmit?: boolean;
  isSubmitting?: boolean;
  errorMessage?: string | null;
  onSubmit: () => void;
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
  return (
    <Sheet visible={visible} onClose={onClose} maxHeightPercent={maxHeightPercent} accessibilityLabel={title}>
      <div onKeyDown={submitOnEnter(canSubmit && !isSubmitting, onSubmit)} style={{ display: "flex", flexDirection: "column", padding: space.lg, gap: space.md }}>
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
          loading={isSubmitting}
          disabled={!canSubmit}
          onPress={onSubmit}
        />
        <Button label="Abbrechen" variant="ghost" onPress={onClose} />
        {dangerLabel && onDanger && <Button label={dangerLabel} variant="dangerGhost" size="sm" onPress={onDanger} />}
      </div>
    </Sheet>
  );
}
