// One workspace of the organization: its initial in its colour, name, marks and member count.
import { useWorkspaceMembers, type Workspace } from "../../data";
import { bareButton, ChevronRight, font, singleLine, spokenName, StatusPill, textStyle, usePressState } from "../../ui/kit";
import { useTextOnTint, useTextShades, useTheme } from "../../ui/theme";
import { countLabel, peopleOf } from "./roles";

export interface WorkspaceTileProps {
  workspace: Workspace;
  isActive: boolean;
  onPress: () => void;
}

export function WorkspaceTile({ workspace, isActive, onPress }: WorkspaceTileProps) {
  const { colors, radius, space, type } = useTheme();
  const members = useWorkspaceMembers(workspace.id);
  const { hovered, handlers } = usePressState(true);
  const tint = workspace.color || colors.accent;
  const letterColor = useTextOnTint(tint, "22");
  const { dangerText } = useTextShades();
  const initial = Array.from(workspace.name.trim())[0]?.toUpperCase() ?? "";
  const count = members.data
    ? countLabel(peopleOf(members.data).length, "Mitglied", "Mitglieder")
    : members.isError
      ? "Mitglieder konnten nicht geladen werden."
      : "Mitglieder werden geladen …";

  return (
    <button
      type="button"
      className="rivo-focusable"
      aria-label={spokenName(workspace.name, isActive && "Aktuell", workspace.is_active === false && "Inaktiv", count)}
      onClick={onPress}
      {...handlers}
      style={{
        ...bareButton,
        display: "flex",
        alignItems: "center",
        gap: space.md,
        width: "100%",
        padding: space.lg,
        background: hovered ? colors.bgSunken : colors.bgElevated,
        border: `1px solid ${colors.border}`,
        borderRadius: radius.md,
        color: colors.fg,
      }}
    >
      <span
        aria-hidden="true"
        style={{
          width: 40,
          height: 40,
          flexShrink: 0,
          borderRadius: radius.md,
          background: tint + "22",
          color: letterColor,
          display: "inline-flex",
          alignItems: "center",
          justifyContent: "center",
          ...font("600", 16),
        }}
        className="rivo-glyph"
        data-glyph={initial}
      />
      <span style={{ display: "flex", flexDirection: "column", gap: 4, flex: 1, minWidth: 0 }}>
        <span style={{ display: "flex", alignItems: "center", gap: space.sm, minWidth: 0 }}>
          <span style={{ ...textStyle(type.emphasis), ...singleLine }}>{workspace.name}</span>{" "}
          {isActive && <StatusPill label="Aktuell" tone="accent" />}{" "}
          {workspace.is_active === false && <StatusPill label="Inaktiv" tone="danger" />}
        </span>{" "}
        <span style={{ ...textStyle(type.caption), color: members.isError ? dangerText : colors.fgMuted }}>{count}</span>
      </span>
      <ChevronRight size={18} color={colors.fgMuted} aria-hidden="true" style={{ flexShrink: 0 }} />
    </button>
  );
}
