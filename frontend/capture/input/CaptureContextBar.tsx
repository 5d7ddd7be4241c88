// What the capture is about: a pill to choose it, or the chosen or suggested appointment or lead.
import { useEffect, useState } from "react";
import { Briefcase, Calendar, Link, X, bareButton, singleLine, textStyle } from "../../ui/kit";
import { useTextOnTint, useTheme } from "../../ui/theme";
import { describeContextTime } from "../captureContext";
import type { CaptureContext } from "../types";

function useMinuteClock(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), 30_000);
    return () => clearInterval(timer);
  }, []);
  return now;
}

export function CaptureContextBar({ context, onPick, onDismiss }: { context: CaptureContext | null; onPick: () => void; onDismiss: () => void }) {
  const { colors, space, radius, type } = useTheme();
  // The chosen context sits on the accent's tint, where the plain accent text shade is too faint.
  const accentText = useTextOnTint(colors.accent, "1F");
  const now = useMinuteClock();
  const pill = {
    ...bareButton,
    display: "flex",
    alignItems: "center",
    gap: space.xs,
    minWidth: 0,
    height: 28,
    padding: `0 ${space.sm}px`,
    borderRadius: radius.pill,
  } as const;

  if (!context) {
    return (
      <button type="button" aria-label="Bezug wählen" onClick={onPick} style={{ ...pill, border: `1px solid ${colors.border}`, color: colors.fgMuted, maxWidth: "100%" }}>
        <Link size={14} aria-hidden="true" />
        <span style={{ ...singleLine, ...textStyle(type.caption) }}>Bezug wählen (Termin oder Lead)</span>
      </button>
    );
  }
  const Icon = context.kind === "event" ? Calendar : Briefcase;
  const time = describeContextTime(context, now);
  const company = context.companyName && context.companyName !== context.title ? context.companyName : undefined;
  const lead = context.suggested ? "Nachbericht zu " : "Bezug: ";
  const details = `${company ? ` · ${company}` : ""}${time ? ` · ${time}` : ""}`;
  return (
    <div style={{ display: "flex", alignItems: "center", gap: 2, minWidth: 0, maxWidth: "100%", borderRadius: radius.pill, background: `${colors.accent}1F` }}>
      {/* Named by what it shows, then what a press does. */}
      <button type="button" aria-label={`${lead}${context.title}${details}. Ändern`} onClick={onPick} style={{ ...pill, color: accentText, flex: 1 }}>
        <Icon size={14} aria-hidden="true" style={{ flexShrink: 0 }} />
        <span style={{ ...singleLine, ...textStyle(type.caption) }}>
          {lead}
          <span style={{ ...textStyle(type.label), fontSize: type.caption.fontSize }}>{context.title}</span>
          {details}
        </span>
      </button>
      <button
        type="button"
        aria-label="Bezug entfernen"
        onClick={onDismiss}
        style={{ ...bareButton, width: 24, height: 24, marginRight: 2, display: "flex", alignItems: "center", justifyContent: "center", color: accentText, flexShrink: 0 }}
      >
        <X size={14} aria-hidden="true" />
      </button>
    </div>
  );
}
