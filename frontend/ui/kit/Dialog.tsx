import { useId, useRef } from "react";
import { createPortal } from "react-dom";
import { useLayer } from "../layers/useLayer";
import { useTheme } from "../theme/useTheme";
import { Button, type ButtonVariant } from "./Button";
import { OVERLAY_Z_INDEX } from "./Sheet";
import { textStyle } from "./style";
import "./kit.css";

export interface DialogAction {
  label: string;
  variant?: ButtonVariant;
  onPress: () => void;
  disabled?: boolean;
}

export interface DialogProps {
  visible: boolean;
  title: string;
  description?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  onConfirm?: () => void;
  onCancel: () => void;
  confirmVariant?: ButtonVariant;
  actions?: DialogAction[];
}

/** A small confirmation dialog; it never hides itself, the caller does. */
export function Dialog({
  visible,
  title,
  description,
  confirmLabel = "Bestätigen",
  cancelLabel = "Abbrechen",
  onConfirm,
  onCancel,
  confirmVariant = "primary",
  actions,
}: DialogProps) {
  const { colors, radius, space, type } = useTheme();
  const cardRef = useRef<HTMLDivElement>(null);
  const titleId = useId();
  useLayer({ active: visible, kind: "overlay", onEscape: onCancel, containerRef: cardRef });
  if (!visible) return null;

  const buttons: DialogAction[] = actions ?? [
    { label: cancelLabel, variant: "secondary", onPress: onCancel },
    ...(onConfirm ? [{ label: confirmLabel, variant: confirmVariant, onPress: onConfirm }] : []),
  ];

  return createPortal(
    <div
      data-rivo-overlay="dialog"
      className="rivo-fade-in"
      style={{
        position: "fixed",
        inset: 0,
        zIndex: OVERLAY_Z_INDEX,
        display: "flex",
        alignItems: "center",
        justifyContent: "center",
        padding: 24,
        boxSizing: "border-box",
      }}
    >
      <div role="button" aria-label="Schließen" onClick={onCancel} style={{ position: "absolute", inset: 0, background: "rgba(0,0,0,0.4)" }} />
      <div
        ref={cardRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        style={{
          position: "relative",
          width: "100%",
          maxWidth: 400,
          background: colors.bgElevated,
          border: `1px solid ${colors.border}`,
          borderRadius: radius.md,
          padding: space.lg,
          display: "flex",
          flexDirection: "column",
          gap: space.md,
          boxSizing: "border-box",
          outline: "none",
        }}
      >
        <h2 id={titleId} style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>
          {title}
        </h2>
        {description && <p style={{ margin: 0, ...textStyle(type.body), color: colors.fgMuted }}>{description}</p>}
        <div style={{ display: "flex", flexDirection: "row", justifyContent: "flex-end", flexWrap: "wrap", gap: 8 }}>
          {buttons.map((b) => (
            <Button key={b.label} label={b.label} variant={b.variant ?? "secondary"} onPress={b.onPress} disabled={b.disabled} style={{ minWidth: 120 }} />
          ))}
        </div>
      </div>
    </div>,
    document.body,
  );
}
