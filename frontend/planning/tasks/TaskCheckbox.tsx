// The round check box of a task: done in the success colour, open with a muted border.
import { useState } from "react";
import { Check } from "../../ui/kit";
import { useTheme } from "../../ui/theme";

export interface TaskCheckboxProps {
  done: boolean;
  onToggle: () => void;
  disabled?: boolean;
  title: string;
}

export function TaskCheckbox({ done, onToggle, disabled = false, title }: TaskCheckboxProps) {
  const { colors } = useTheme();
  const [hover, setHover] = useState(false);
  const lit = !done && hover && !disabled;
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={done}
      aria-disabled={disabled}
      disabled={disabled}
      aria-label={done ? `${title} wieder öffnen` : `${title} erledigen`}
      onClick={(event) => {
        event.stopPropagation();
        if (!disabled) onToggle();
      }}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      style={{
        padding: 10,
        margin: -10,
        background: "transparent",
        border: "none",
        cursor: disabled ? "default" : "pointer",
        opacity: disabled ? 0.5 : 1,
        // A block of its own, so a table cell centres it rather than setting it on the text baseline.
        display: "flex",
        flexShrink: 0,
      }}
    >
      <span
        style={{
          width: 18,
          height: 18,
          boxSizing: "border-box",
          borderRadius: 9,
          border: `1.5px solid ${done || lit ? colors.success : colors.fgMuted}`,
          background: done ? colors.success : lit ? `${colors.success}1A` : "transparent",
          display: "flex",
          alignItems: "center",
          justifyContent: "center",
        }}
      >
        {done && <Check size={12} strokeWidth={3} color={colors.accentFg} aria-hidden="true" />}
      </span>
    </button>
  );
}
