// The picker of the workspace selection: inline in the page header, or in the sidebar.
import { useState } from "react";
import { ALL_WORKSPACES, useActiveWorkspace, useAuthSession } from "../../../data";
import { bareButton, ChevronDown, font, SelectSheet, singleLine, textStyle } from "../../kit";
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

  const options = [
    ...(canShowAllOption ? [{ value: ALL_WORKSPACES, label: "Alle" }] : []),
    ...memberWorkspaces.map((workspace) => ({ value: workspace.id, label: workspace.name })),
  ];

  return (
    <>
      <button
        type="button"
        className="rivo-focusable"
        aria-label={`${label}, Workspace wechseln`}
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
            className="rivo-glyph"
            data-glyph={label.charAt(0).toUpperCase()}
          />
        )}
        <span style={{ ...textStyle(type.label), ...singleLine, color: colors.fg, flex: sidebar ? 1 : undefined, textAlign: "left" }}>
          {label}
        </span>
        {canOpen && <ChevronDown size={14} color={colors.fgMuted} aria-hidden="true" />}
      </button>
      <SelectSheet
        visible={open}
        title="Workspace wählen"
        options={options}
        selectedValue={selectedWorkspaceId}
        clearLabel={null}
        onSelect={(value) => {
          if (value !== null) setSelectedWorkspaceId(value);
        }}
        onClose={() => setOpen(false)}
      />
    </>
  );
}
