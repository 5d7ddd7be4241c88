import { textOnTint } from "../theme/textShades";
import "./kit.css";
import { useTheme } from "../theme/useTheme";
import { User } from "./icons";
import { font } from "./style";

/** First letter of the first word and, with two or more words, of the last word, upper case. */
export function initialsOf(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean);
  const first = words[0];
  if (!first) return "";
  const last = words.length > 1 ? words[words.length - 1] : undefined;
  return (Array.from(first)[0] + (last ? (Array.from(last)[0] ?? "") : "")).toUpperCase();
}

export function avatarFontSize(size: number): number {
  if (size <= 24) return 12;
  if (size <= 32) return 13;
  return 16;
}

export function Avatar({ name, imageUrl, size = 40 }: { name?: string | null; imageUrl?: string | null; size?: number }) {
  const { colors } = useTheme();
  const circle = {
    width: size,
    height: size,
    borderRadius: size / 2,
    boxSizing: "border-box" as const,
    flexShrink: 0,
    display: "inline-flex",
    alignItems: "center",
    justifyContent: "center",
    overflow: "hidden",
  };
  const trimmed = (name ?? "").trim();
  if (imageUrl) {
    return (
      <span role="img" aria-label={trimmed || "Profilbild"} style={{ ...circle, background: colors.bgSunken }}>
        <img src={imageUrl} alt="" style={{ width: "100%", height: "100%", objectFit: "cover" }} />
      </span>
    );
  }
  if (!trimmed) {
    return (
      <span role="img" aria-label="Niemand" style={{ ...circle, border: `1px dashed ${colors.fgMuted}` }}>
        <User size={Math.round(0.55 * size)} color={colors.fgMuted} aria-hidden="true" />
      </span>
    );
  }
  return (
    <span role="img" aria-label={trimmed} style={{ ...circle, background: colors.accent + "1F", color: textOnTint(colors.accent, "1F", colors) }}>
      {/* Drawn, not text: the picture is named by the name, and a control holding it is named by
          what it says, not by the letters. */}
      <span className="rivo-glyph" data-glyph={initialsOf(trimmed)} style={{ ...font("500", avatarFontSize(size)) }} />
    </span>
  );
}
