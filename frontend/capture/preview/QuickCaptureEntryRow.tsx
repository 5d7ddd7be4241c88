// One proposed entry: type icon, title, meta line, detail line, what still needs attention, ×.
import { X, bareButton, singleLine, textStyle } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";
import type { QuickCaptureEntry } from "../types";
import { quickCaptureTypeIcons, quickCaptureTypeLabels } from "../vocabulary";
import { entryDetailLine, entryMetaLine, entryWarning } from "./previewRules";

const twoLines = { display: "-webkit-box", WebkitLineClamp: 2, WebkitBoxOrient: "vertical", overflow: "hidden" } as const;

export interface QuickCaptureEntryRowProps {
  entry: QuickCaptureEntry;
  onPress: () => void;
  onRemove: () => void;
  /** While the capture saves, rows can be neither edited nor removed. */
  disabled?: boolean;
}

export function QuickCaptureEntryRow({ entry, onPress, onRemove, disabled = false }: QuickCaptureEntryRowProps) {
  const { colors, space, radius, type } = useTheme();
  const { warningText } = useTextShades();
  const warning = entryWarning(entry);
  const detail = entryDetailLine(entry);
  const tone = warning ? colors.warning : colors.accent;
  const Icon = quickCaptureTypeIcons[entry.type] ?? quickCaptureTypeIcons.unclear;
  const label = quickCaptureTypeLabels[entry.type] ?? entry.type;
  return (
    <div data-testid="capture-entry" style={{ display: "flex", alignItems: "flex-start", gap: space.sm, borderBottom: `1px solid ${colors.border}` }}>
      <button
        type="button"
        aria-label={`${label}: ${entry.title}`}
        disabled={disabled}
        onClick={onPress}
        className="rivo-pressable"
        style={{ ...bareButton, flex: 1, minWidth: 0, display: "flex", gap: space.md, padding: `${space.md}px 0 ${space.md}px ${space.lg}px`, textAlign: "left" }}
      >
        <span style={{ width: 32, height: 32, borderRadius: radius.sm, background: `${tone}1F`, display: "flex", alignItems: "center", justifyContent: "center", flexShrink: 0 }}>
          <Icon size={16} color={tone} aria-hidden="true" />
        </span>
        <span style={{ display: "flex", flexDirection: "column", gap: 2, minWidth: 0, flex: 1 }}>
          <span style={{ ...twoLines, ...textStyle(type.label), color: colors.fg }}>{entry.title}</span>
          <span style={{ ...singleLine, ...textStyle(type.caption), color: colors.fgMuted }}>{entryMetaLine(entry)}</span>
          {detail ? <span style={{ ...twoLines, ...textStyle(type.caption), color: colors.fgSubtle }}>{detail}</span> : null}
          {warning ? <span style={{ ...textStyle(type.caption), color: warningText }}>{warning}</span> : null}
        </span>
      </button>
      <button
        type="button"
        aria-label="Eintrag entfernen"
        disabled={disabled}
        onClick={onRemove}
        style={{ ...bareButton, opacity: disabled ? 0.5 : 1, width: 40, height: 40, margin: `${space.sm}px ${space.sm}px 0 0`, display: "flex", alignItems: "center", justifyContent: "center", color: colors.fgMuted, borderRadius: radius.sm }}
      >
        <X size={16} aria-hidden="true" />
      </button>
    </div>
  );
}
