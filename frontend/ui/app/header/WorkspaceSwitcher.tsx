// The picker of the workspace selection: inline in the page header, or in the sidebar.
import { useState } from "react";
import { ALL_WORKSPACES, useActiveWorkspace, useAuthSession } from "../../../data";
import { bareButton, ChevronDown, font, ListItem, Sheet, singleLine, textStyle } from "../../kit";
import { useTextOnTint, useTheme } from "../../theme";
import { workspaceLabel } from "./workspaceLabel";

export function WorkspaceSwitcher({ variant = "inline" }: { variant?: "inline" | "sidebar" }) {
  const { colors, space, radius, type } = useTheme();
  const letterColor = useTextOnTint(colors.accent, "1F");
  const { session } = useAuthSession();
  const state = useActiveWorkspace(session?.user.id);
  const [open, setOpen] = useState(false);
  const [hovered, setHovered] = useState(false);
  const { memberWorkspaces, selectedWorkspaceId, activeWorkspace, canShowAllOption, setSelectedWorkspaceId } = state;
  if (memberWorkspaces.length === 0) return null;

  const label = workspaceLabel(selectedWorkspaceId, activeWorkspace);
  const canOpen = memberWorkspaces.length > 1;
  const sidebar = variant === "sidebar";

  if (!sidebar && !canOpen) {
    return <span style={{ ...textStyle(type.label), ...singleLine, color: colors.fgMuted }}>{label}</span>;
  }

  const choose = (value: string) => {
    setSelectedWorkspaceId(value);
    setOpen(false);
  };
  const check = (selected: boolean) =>
    selected ? <span style={{ color: colors.accent, ...textStyle(type.label) }}>✓</span> : undefined;

  return (
    <>
      <button
        type="button"
        className="rivo-focusable"
        aria-label={`Workspace wechseln, aktuell: ${label}`}
        disabled={!canOpen}
        onClick={() => setOpen(true)}
        onMouseEnter={() => setHovered(true)}
        onMouseLeave={() => setHovered(false)}
        style={{
          ...bareButton,
          display: "flex",
          alignItems: "center",
          gap: space.sm,
          paddingLeft: space.sm,
          paddingRight: space.sm,
          borderRadius: radius.sm,
          minHeight: sidebar ? 36 : 40,
          width: sidebar ? "100%" : undefined,
          boxSizing: "border-box",
          border: sidebar ? `1px solid ${colors.border}` : "none",
          background: hovered && canOpen ? colors.bgSunken : sidebar ? colors.bgElevated : "transparent",
          cursor: canOpen ? "pointer" : "default",
        }}
      >
        {sidebar && (
          <span
            aria-hidden="true"
            style={{
              width: 20,
              height: 20,
              borderRadius: 4,
              flexShrink: 0,
              background: `${colors.accent}1F`,
              color: letterColor,
              display: "flex",
              alignItems: "center",
              justifyContent: "center",
              ...font("500", type.caption.fontSize),
            }}
          >
            {label.charAt(0).toUpperCase()}
          </span>
        )}
        <span style={{ ...textStyle(type.label), ...singleLine, color: colors.fg, flex: sidebar ? 1 : undefined, textAlign: "left" }}>
          {label}
        </span>
        {canOpen && <ChevronDown size={14} color={colors.fgMuted} aria-hidden="true" />}
      </button>
      <Sheet visible={open} onClose={() => setOpen(false)} accessibilityLabel="Workspace wählen">
        <div style={{ padding: space.lg, display: "flex", flexDirection: "column", gap: space.xs }}>
          <span style={{ ...textStyle(type.label), color: colors.fgMuted }}>Workspace wählen</span>
        </div>
        {canShowAllOption && (
          <ListItem title="Alle" onPress={() => choose(ALL_WORKSPACES)} trailing={check(selectedWorkspaceId === ALL_WORKSPACES)} />
        )}
        {memberWorkspaces.map((workspace) => (
          <ListItem
            key={workspace.id}
            title={workspace.name}
            onPress={() => choose(workspace.id)}
            trailing={check(selectedWorkspaceId === workspace.id)}
          />
        ))}
      </Sheet>
    </>
  );
}
