// One attachment of a capture: a voice note with its length or a document with its size.
import { FileText, Mic, X, bareButton, singleLine, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import type { CaptureAttachment } from "../types";
import { formatFileSize } from "../formatFileSize";
import { formatDuration } from "./format";

export function CaptureAttachmentChip({ attachment, onRemove }: { attachment: CaptureAttachment; onRemove?: () => void }) {
  const { colors, space, radius, type } = useTheme();
  const isAudio = attachment.kind === "audio";
  const name = isAudio ? "Sprachnotiz" : attachment.name;
  const detail = isAudio
    ? attachment.durationMs !== undefined
      ? formatDuration(attachment.durationMs)
      : undefined
    : formatFileSize(attachment.sizeBytes);
  const tone = isAudio ? colors.danger : colors.accent;
  const Icon = isAudio ? Mic : FileText;
  return (
    <div
      data-testid="capture-attachment"
      style={{
        display: "flex",
        alignItems: "center",
        gap: space.sm,
        padding: `${space.xs}px ${space.sm}px`,
        border: `1px solid ${colors.border}`,
        borderRadius: radius.md,
        background: colors.bgSunken,
        maxWidth: 260,
        minWidth: 0,
      }}
    >
      <span style={{ width: 28, height: 28, borderRadius: radius.sm, background: `${tone}1F`, display: "flex", alignItems: "center", justifyContent: "center", flexShrink: 0 }}>
        <Icon size={14} color={tone} aria-hidden="true" />
      </span>
      <span style={{ display: "flex", flexDirection: "column", minWidth: 0, flex: 1 }}>
        <span style={{ ...singleLine, ...textStyle(type.label), color: colors.fg }}>{name}</span>
        {detail ? <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{detail}</span> : null}
      </span>
      {onRemove ? (
        <button
          type="button"
          aria-label={`${name} entfernen`}
          onClick={onRemove}
          style={{ ...bareButton, width: 24, height: 24, display: "flex", alignItems: "center", justifyContent: "center", color: colors.fgMuted, flexShrink: 0 }}
        >
          <X size={14} aria-hidden="true" />
        </button>
      ) : null}
    </div>
  );
}
