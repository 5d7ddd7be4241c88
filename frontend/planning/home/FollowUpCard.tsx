// The line above the priorities while leads wait for a follow-up: their exact number, a tap to the CRM.
import { useFollowUpCount } from "../../crm";
import { ArrowRight, bareButton, spokenName, textStyle, TriangleAlert, usePressState } from "../../ui/kit";
import { useAppRouter } from "../../ui/app/routing";
import { AppPath } from "../../ui/app/routing/appPaths";
import { useTheme } from "../../ui/theme";

const FOLLOW_UP_HINT = "Aktive Leads ohne nächsten Schritt oder mit überfälliger Fälligkeit.";

export function followUpText(count: number): string {
  return count === 1 ? "1 Lead wartet auf Nachfassung" : `${count} Leads warten auf Nachfassung`;
}

/** Shown only once the count is read and above 0; a failed read leaves it out. */
export function FollowUpCard({ workspaceId }: { workspaceId: string }) {
  const { colors, radius, space, type } = useTheme();
  const router = useAppRouter();
  const { hovered, pressed, handlers } = usePressState();
  const count = useFollowUpCount(workspaceId);
  if (typeof count.data !== "number" || count.data <= 0) return null;
  const text = followUpText(count.data);
  return (
    <button
      type="button"
      className="rivo-focusable"
      aria-label={spokenName(text, FOLLOW_UP_HINT)}
      onClick={() => router.push(AppPath.crm)}
      {...handlers}
      style={{
        ...bareButton,
        display: "flex",
        alignItems: "center",
        gap: space.md,
        width: "100%",
        padding: `${space.md}px ${space.lg}px`,
        borderRadius: radius.md,
        border: `1px solid ${colors.warning}${hovered ? "AA" : "66"}`,
        background: `${colors.warning}0F`,
        opacity: pressed ? 0.85 : 1,
        textAlign: "left",
      }}
    >
      <TriangleAlert size={18} color={colors.warning} aria-hidden="true" style={{ flexShrink: 0 }} />
      <span style={{ display: "flex", flexDirection: "column", gap: 2, flex: 1, minWidth: 0 }}>
        <span style={{ ...textStyle(type.label), color: colors.fg }}>{text}</span>{" "}
        <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{FOLLOW_UP_HINT}</span>
      </span>
      <ArrowRight size={16} color={colors.fgMuted} aria-hidden="true" style={{ flexShrink: 0 }} />
    </button>
  );
}
