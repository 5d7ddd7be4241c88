// The members of the organization: a table on desktop windows, a card of rows on narrow ones.
import type { CSSProperties } from "react";
import { displayNameFor, type Role } from "../../data";
import { Avatar, bareButton, singleLine, StatusPill, Table, type TableColumn, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { roleLabel } from "./roles";
import { dividedRow, listCard } from "./rows";
import type { OrgMember } from "./types";

export interface MemberListProps {
  members: OrgMember[];
  roles: Role[];
  selfId: string | null | undefined;
  isDesktop: boolean;
  /** Absent without the right to manage roles: rows then ignore presses. */
  onOpen?: (member: OrgMember) => void;
}

export function MemberList({ members, roles, selfId, isDesktop, onOpen }: MemberListProps) {
  return isDesktop ? (
    <MemberTable members={members} roles={roles} selfId={selfId} onOpen={onOpen} />
  ) : (
    <MemberRows members={members} roles={roles} selfId={selfId} onOpen={onOpen} />
  );
}

function MemberTable({ members, roles, selfId, onOpen }: Omit<MemberListProps, "isDesktop">) {
  const { colors, space, type } = useTheme();
  const columns: TableColumn<OrgMember>[] = [
    { key: "name", header: "Name", flex: 3, render: (m) => <MemberName member={m} isSelf={m.userId === selfId} /> },
    { key: "role", header: "Rolle", flex: 1.2, render: (m) => <StatusPill label={roleLabel(roles, m.orgRoleKey)} tone="accent" /> },
    {
      key: "workspaces",
      header: "Workspaces",
      flex: 2,
      render: (m) => (
        <span style={{ ...textStyle(type.body), ...singleLine, display: "block", paddingRight: space.md, color: colors.fgMuted }}>
          {workspaceNames(m)}
        </span>
      ),
    },
    {
      key: "status",
      header: "Status",
      flex: 1,
      render: (m) =>
        m.orgStatus === "active" ? <StatusPill label="Aktiv" tone="success" /> : <StatusPill label="Inaktiv" tone="danger" />,
    },
  ];
  return <Table columns={columns} data={members} keyExtractor={(m) => m.userId} onRowPress={onOpen} scrollEnabled={false} />;
}

function MemberRows({ members, roles, selfId, onOpen }: Omit<MemberListProps, "isDesktop">) {
  const theme = useTheme();
  return (
    <div style={listCard(theme)}>
      {members.map((member, index) => {
        const row: CSSProperties = {
          ...bareButton,
          ...dividedRow(theme, index === members.length - 1),
          width: "100%",
          cursor: onOpen ? "pointer" : "default",
          color: theme.colors.fg,
        };
        return (
          <button
            key={member.userId}
            type="button"
            className="rivo-focusable"
            disabled={!onOpen}
            onClick={onOpen ? () => onOpen(member) : undefined}
            style={row}
          >
            <div style={{ flex: 1, minWidth: 0 }}>
              <MemberName member={member} isSelf={member.userId === selfId} />
            </div>
            <span style={{ display: "flex", flexShrink: 0 }}>
              <StatusPill label={roleLabel(roles, member.orgRoleKey)} tone="accent" />
            </span>
          </button>
        );
      })}
    </div>
  );
}

/** The member's workspaces in the order read, each named once although a member may hold several roles in one. */
export function workspaceNames(member: OrgMember): string {
  const byId = new Map(member.workspaceRoles.map((w) => [w.workspaceId, w.workspaceName]));
  const names = [...byId.values()];
  return names.length > 0 ? names.join(", ") : "—";
}

/** Avatar, display name (" (du)" on the own row) and, when there is also a name, the e-mail. */
export function MemberName({ member, isSelf }: { member: OrgMember; isSelf: boolean }) {
  const { colors, space, type } = useTheme();
  const name = displayNameFor(member);
  const hasName = Boolean(member.fullName?.trim());
  return (
    <div style={{ display: "flex", alignItems: "center", gap: space.md, minWidth: 0 }}>
      <Avatar name={name} size={32} />
      <div style={{ display: "flex", flexDirection: "column", minWidth: 0, textAlign: "left" }}>
        <span style={{ ...textStyle(type.body), ...singleLine, color: colors.fg }}>
          {name}
          {isSelf ? " (du)" : ""}
        </span>
        {member.email && hasName && (
          <span style={{ ...textStyle(type.caption), ...singleLine, color: colors.fgMuted }}>{member.email}</span>
        )}
      </div>
    </div>
  );
}
