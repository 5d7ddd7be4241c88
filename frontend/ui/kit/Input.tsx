import { forwardRef, useId, type CSSProperties, type InputHTMLAttributes, type TextareaHTMLAttributes } from "react";
import { useTextShades } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import { family, textStyle } from "./style";
import { fontFamily } from "../theme/tokens";
import "./kit.css";

type NativeProps = Omit<InputHTMLAttributes<HTMLInputElement>, "style" | "onChange"> &
  Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, "style" | "onChange">;

export interface InputProps extends Omit<NativeProps, "value"> {
  label: string;
  errorMessage?: string | null;
  hideLabel?: boolean;
  style?: CSSProperties;
  value?: string;
  onChangeText?: (text: string) => void;
  onSubmitEditing?: () => void;
  multiline?: boolean;
  secureTextEntry?: boolean;
  autoCapitalize?: "none" | "sentences" | "words" | "characters";
  keyboardType?: "default" | "email-address" | "numeric" | "number-pad" | "decimal-pad" | "phone-pad" | "url";
  /** false makes the field read-only. */
  editable?: boolean;
}

const INPUT_MODES: Record<NonNullable<InputProps["keyboardType"]>, InputHTMLAttributes<HTMLInputElement>["inputMode"]> = {
  default: "text",
  "email-address": "email",
  numeric: "numeric",
  "number-pad": "numeric",
  "decimal-pad": "decimal",
  "phone-pad": "tel",
  url: "url",
};

/** A labelled text field; a ref reaches the inner text input. */
export const Input = forwardRef<HTMLInputElement & HTMLTextAreaElement, InputProps>(function Input(
  { label, errorMessage, hideLabel = false, style, onChangeText, onSubmitEditing, multiline, secureTextEntry, autoCapitalize, keyboardType, editable, onKeyDown, ...rest },
  ref,
) {
  const { colors, radius, space, type } = useTheme();
  const { dangerText } = useTextShades();
  const id = useId();
  const hasError = Boolean(errorMessage);
  const errorId = `${id}-error`;
  const fieldStyle = {
    minHeight: 48,
    boxSizing: "border-box",
    border: `1px solid ${hasError ? colors.danger : colors.border}`,
    borderRadius: radius.sm,
    paddingLeft: space.md,
    paddingRight: space.md,
    background: colors.bgSunken,
    color: colors.fg,
    fontSize: 14,
    fontFamily: family(fontFamily.regular),
    width: "100%",
    "--rivo-placeholder": colors.fgSubtle,
    ...(multiline ? { paddingTop: 12, paddingBottom: 12, resize: "vertical" } : {}),
    ...style,
  } as CSSProperties;
  const common = {
    id,
    className: "rivo-input rivo-field",
    "aria-label": label,
    "aria-invalid": hasError || undefined,
    "aria-describedby": hasError ? errorId : undefined,
    autoCapitalize: autoCapitalize === "none" ? "off" : autoCapitalize,
    inputMode: keyboardType ? INPUT_MODES[keyboardType] : undefined,
    readOnly: editable === false || undefined,
    style: fieldStyle,
  };
  return (
    <div style={{ display: "flex", flexDirection: "column", gap: 4 }}>
      {!hideLabel && (
        <label htmlFor={id} style={{ ...textStyle(type.label), color: colors.fgMuted }}>
          {label}
        </label>
      )}
      {multiline ? (
        <textarea
          ref={ref}
          {...(rest as TextareaHTMLAttributes<HTMLTextAreaElement>)}
          {...common}
          onKeyDown={onKeyDown}
          onChange={(e) => onChangeText?.(e.target.value)}
        />
      ) : (
        <input
          ref={ref}
          {...(rest as InputHTMLAttributes<HTMLInputElement>)}
          {...common}
          type={secureTextEntry ? "password" : (rest.type ?? "text")}
          onKeyDown={(e) => {
            onKeyDown?.(e);
            if (e.key === "Enter" && !e.defaultPrevented && onSubmitEditing) {
              // Handled here: the form around it must not submit a second time.
              e.preventDefault();
              onSubmitEditing();
            }
          }}
          onChange={(e) => onChangeText?.(e.target.value)}
        />
      )}
      {hasError && (
        <span id={errorId} style={{ fontSize: 12, lineHeight: "16px", color: dangerText }}>
          {errorMessage}
        </span>
      )}
    </div>
  );
});
