// One entry of the "Mehr" menu: a card in the desktop grid, a row in the narrow list.
import type { CSSProperties } from "react";
import { bareButton, ChevronRight, font, singleLine, spokenName, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import type { MoreMenuEntry } from "./moreMenu";

interface EntryProps {
  entry: MoreMenuEntry;
  onPress: () => void;
}

function EntryIcon({ entry }: { entry: MoreMenuEntry }) {
  const { colors, radius } = useTheme();
  const Icon = entry.icon;
  return (
    <span
      aria-hidden
      style={{
        width: 36,
        height: 36,
        flex: "0 0 36px",
        borderRadius: radius.md,
        background: colors.accent + "1F",
        color: colors.accent,
        display: "inline-flex",
        alignItems: "center",
        justifyContent: "center",
      }}
    >
      <Icon size={18} />
    </span>
  );
}

function Badge({ value }: { value: number }) {
  const { colors, radius } = useTheme();
  return (
    <span
      data-badge
      style={{
        background: colors.accent,
        color: colors.accentFg,
        borderRadius: radius.pill,
        padding: "0 7px",
        minWidth: 20,
        boxSizing: "border-box",
        textAlign: "center",
        ...font("600", 12),
        lineHeight: "20px",
      }}
    >
      {value}
    </span>
  );
}

function TitleLine({ entry }: { entry: MoreMenuEntry }) {
  const { colors, space, type } = useTheme();
  return (
    // In a narrow card the badge moves below the title rather than cutting it short.
    <span style={{ display: "flex", flexWrap: "wrap", alignItems: "center", columnGap: space.sm, rowGap: 2, minWidth: 0 }}>
      <span data-entry-title style={{ ...textStyle(type.emphasis), ...singleLine, maxWidth: "100%", color: colors.fg }}>{entry.title}</span>{" "}
      {entry.badge ? <Badge value={entry.badge} /> : null}
    </span>
  );
}

/** What the entry shows, in its order. */
const entryName = (entry: MoreMenuEntry) => spokenName(entry.title, entry.badge || null, entry.description);

const linkButton: CSSProperties = { ...bareButton, display: "flex", alignItems: "center", textAlign: "left", boxSizing: "border-box" };

// The icon and the chevron share the card's first line, so title and description get the card's
// whole width: at the desktop window's minimum a long title ("Benachrichtigungen") with its
// counter still fits.
export function MoreEntryCard({ entry, onPress }: EntryProps) {
  const { colors, radius, space, type } = useTheme();
  return (
    <button
      type="button"
      role="link"
      aria-label={entryName(entry)}
      className="rivo-focusable"
      onClick={onPress}
      style={{
        ...linkButton,
        flex: "1 1 0",
        minWidth: 0,
        flexDirection: "column",
        alignItems: "stretch",
        gap: space.sm,
        padding: space.lg,
        background: colors.bgElevated,
        border: `1px solid ${colors.border}`,
        borderRadius: radius.md,
      }}
    >
      <span style={{ display: "flex", alignItems: "center", justifyContent: "space-between" }}>
        <EntryIcon entry={entry} />
        <ChevronRight size={16} color={colors.fgMuted} aria-hidden style={{ flex: "0 0 auto" }} />
      </span>
      <span style={{ display: "flex", flexDirection: "column", gap: 2, minWidth: 0 }}>
        <TitleLine entry={entry} />{" "}
        <span
          style={{
            ...textStyle(type.caption),
            color: colors.fgMuted,
            display: "-webkit-box",
            WebkitLineClamp: 2,
            WebkitBoxOrient: "vertical",
            overflow: "hidden",
          }}
        >
          {entry.description}
        </span>
      </span>
    </button>
  );
}

export function MoreEntryRow({ entry, onPress, isLast }: EntryProps & { isLast: boolean }) {
  const { colors, space, type } = useTheme();
  return (
    <button
      type="button"
      role="link"
      aria-label={entryName(entry)}
      className="rivo-focusable"
      onClick={onPress}
      style={{
        ...linkButton,
        width: "100%",
        gap: space.md,
        minHeight: 56,
        padding: `${space.md}px ${space.lg}px`,
        borderBottom: isLast ? "none" : `1px solid ${colors.border}`,
      }}
    >
      <EntryIcon entry={entry} />
      <span style={{ display: "flex", flexDirection: "column", gap: 2, flex: 1, minWidth: 0 }}>
        <TitleLine entry={entry} />{" "}
        <span style={{ ...textStyle(type.caption), ...singleLine, color: colors.fgMuted }}>{entry.description}</span>
      </span>
      <ChevronRight size={16} color={colors.fgMuted} aria-hidden style={{ flex: "0 0 auto" }} />
    </button>
  );
}
