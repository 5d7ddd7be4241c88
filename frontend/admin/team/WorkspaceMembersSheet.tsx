// The members of one workspace with their roles; changes happen on the team screen.
import { displayNameFor, failedWithoutData, useWorkspaceMembers, type Role, type Workspace } from "../../data";
import { Avatar, EmptyState, ErrorState, Sheet, singleLine, Spinner, StatusPill, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { peopleOf, roleLabel } from "./roles";
import { dividedRow } from "./rows";

export interface WorkspaceMembersSheetProps {
  workspace: Workspace | null;
  roles: Role[];
  onClose: () => void;
}

export function WorkspaceMembersSheet({ workspace, roles, onClose }: WorkspaceMembersSheetProps) {
  const theme = useTheme();
  const { colors, space, type } = theme;
  const members = useWorkspaceMembers(workspace?.id);
  if (!workspace) return null;

  let content;
  if (members.isPending) {
    content = (
      <div style={{ display: "flex", justifyContent: "center", padding: space.xl }}>
        <Spinner color={colors.accent} label="Mitglieder werden geladen" />
      </div>
    );
  } else if (failedWithoutData(members)) {
    content = <ErrorState description="Mitglieder konnten nicht geladen werden." error={members.error} onRetry={() => void members.refetch()} />;
  } else if ((members.data ?? []).length === 0) {
    content = <EmptyState compact title="Keine Mitglieder" description="Diesem Arbeitsbereich sind noch keine Mitglieder zugeordnet." />;
  } else {
    const people = peopleOf(members.data ?? []);
    content = people.map((member, index) => (
      <div key={member.userId} style={dividedRow(theme, index === people.length - 1, { minHeight: 48, paddingX: space.xl })}>
        <Avatar name={displayNameFor(member)} size={28} />
        <span style={{ ...textStyle(type.body), ...singleLine, flex: 1, color: colors.fg }}>{displayNameFor(member)}</span>
        <span style={{ display: "flex", flexWrap: "wrap", justifyContent: "flex-end", gap: space.xs, flexShrink: 0 }}>
          {member.roleKeys.map((key) => (
            <StatusPill key={key} label={roleLabel(roles, key)} />
          ))}
        </span>
      </div>
    ));
  }

  return (
    <Sheet visible onClose={onClose} maxHeightPercent={80} accessibilityLabel={workspace.name}>
      <div style={{ display: "flex", flexDirection: "column", gap: 2, padding: space.xl, borderBottom: `1px solid ${colors.border}` }}>
        <h2 style={{ ...textStyle(type.title), ...singleLine, color: colors.fg, margin: 0 }}>{workspace.name}</h2>
        <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>Rollen lassen sich unter „Mehr → Team“ ändern.</span>
      </div>
      <div style={{ overflowY: "auto", paddingBottom: space.sm }}>{content}</div>
    </Sheet>
  );
}
