// A member's organization role, workspace roles, removal from a workspace and deactivation.
import { useState } from "react";
import { displayNameFor, type Role } from "../../data";
import { Button, Dialog, SelectSheet, Sheet, singleLine, StatusPill, textStyle } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";
import { roleLabel, roleOptions } from "./roles";
import { secondaryOnSheet } from "./sheetButton";
import { failureText } from "./teamErrors";
import { useDeactivateMember, useRemoveWorkspaceMember, useSetOrgRole, useSetWorkspaceRole } from "./teamQueries";
import type { MemberWorkspaceRole, OrgMember } from "./types";

export interface MemberActionsSheetProps {
  visible: boolean;
  organizationId: string | null;
  member: OrgMember | null;
  roles: Role[];
  isSelf: boolean;
  onClose: () => void;
}

type PickerTarget = { kind: "organization" } | { kind: "workspace"; entry: MemberWorkspaceRole };

export function MemberActionsSheet({ visible, organizationId, member, roles, isSelf, onClose }: MemberActionsSheetProps) {
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  const setOrgRole = useSetOrgRole(organizationId);
  const setWorkspaceRole = useSetWorkspaceRole(organizationId);
  const removeMember = useRemoveWorkspaceMember(organizationId);
  const deactivate = useDeactivateMember(organizationId);
  const [picker, setPicker] = useState<PickerTarget | null>(null);
  const [removing, setRemoving] = useState<MemberWorkspaceRole | null>(null);
  const [confirmingDeactivation, setConfirmingDeactivation] = useState(false);
  const [error, setError] = useState<string | null>(null);
  if (!member) return null;

  const fail = (thrown: unknown) => setError(failureText(thrown));
  const close = () => {
    setPicker(null);
    setRemoving(null);
    setConfirmingDeactivation(false);
    setError(null);
    onClose();
  };
  const choose = (roleKey: string | null) => {
    if (roleKey === null || picker === null) return;
    setError(null);
    if (picker.kind === "organization") {
      setOrgRole.mutate({ userId: member.userId, roleKey }, { onError: fail });
    } else {
      setWorkspaceRole.mutate({ workspaceId: picker.entry.workspaceId, userId: member.userId, roleKey }, { onError: fail });
    }
  };
  const label = { ...textStyle(type.label), color: colors.fgMuted, margin: 0 };

  return (
    <Sheet visible={visible} onClose={close} maxHeightPercent={85} accessibilityLabel={displayNameFor(member)}>
      <div style={{ display: "flex", flexDirection: "column", gap: space.lg, padding: space.xl, overflowY: "auto" }}>
        <div style={{ display: "flex", flexDirection: "column", gap: 2 }}>
          <h2 style={{ ...textStyle(type.title), ...singleLine, color: colors.fg, margin: 0 }}>{displayNameFor(member)}</h2>
          {member.email && <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{member.email}</span>}
        </div>

        <div style={{ display: "flex", flexDirection: "column", gap: space.xs }}>
          <p style={label}>Organisationsrolle</p>
          <Button
            label={roleLabel(roles, member.orgRoleKey)}
            accessibilityLabel={`Organisationsrolle: ${roleLabel(roles, member.orgRoleKey)}`}
            variant="secondary"
            disabled={isSelf}
            onPress={() => setPicker({ kind: "organization" })}
            style={secondaryOnSheet(colors, { justifyContent: "flex-start" })}
          />
        </div>

        <div style={{ display: "flex", flexDirection: "column", gap: space.xs }}>
          <p style={label}>Workspaces</p>
          {member.workspaceRoles.length === 0 ? (
            <p style={{ ...textStyle(type.body), color: colors.fgMuted, margin: 0 }}>Kein Workspace-Zugriff.</p>
          ) : (
            member.workspaceRoles.map((entry) => (
              <div
                key={`${entry.workspaceId}:${entry.roleKey}`}
                role="group"
                aria-label={entry.workspaceName}
                style={{ display: "flex", alignItems: "center", gap: space.md, padding: `${space.sm}px 0`, borderBottom: `1px solid ${colors.border}` }}
              >
                <div style={{ display: "flex", flexDirection: "column", gap: 4, flex: 1, minWidth: 0 }}>
                  <span style={{ ...textStyle(type.body), ...singleLine, color: colors.fg }}>{entry.workspaceName}</span>
                  <StatusPill label={roleLabel(roles, entry.roleKey)} />
                </div>
                <Button label="Rolle" variant="ghost" size="sm" onPress={() => setPicker({ kind: "workspace", entry })} />
                <Button label="Entfernen" variant="ghost" size="sm" onPress={() => setRemoving(entry)} />
              </div>
            ))
          )}
        </div>

        {error && (
          <p role="alert" style={{ ...textStyle(type.caption), color: dangerText, margin: 0 }}>
            {error}
          </p>
        )}

        {!isSelf && (
          <Button
            label="Mitglied deaktivieren"
            variant="danger"
            loading={deactivate.isPending}
            onPress={() => setConfirmingDeactivation(true)}
          />
        )}
      </div>

      <SelectSheet
        visible={picker !== null}
        title="Rolle wählen"
        options={roleOptions(roles)}
        selectedValue={picker?.kind === "workspace" ? picker.entry.roleKey : member.orgRoleKey}
        clearLabel="—"
        onSelect={choose}
        onClose={() => setPicker(null)}
      />
      <Dialog
        visible={removing !== null}
        title={`Aus „${removing?.workspaceName ?? ""}" entfernen?`}
        description="Der Zugriff auf diesen Arbeitsbereich wird sofort entzogen."
        confirmLabel="Entfernen"
        confirmVariant="danger"
        cancelLabel="Abbrechen"
        onCancel={() => setRemoving(null)}
        onConfirm={() => {
          if (removing) removeMember.mutate({ workspaceId: removing.workspaceId, userId: member.userId }, { onError: fail });
          setRemoving(null);
        }}
      />
      <Dialog
        visible={confirmingDeactivation}
        title="Mitglied deaktivieren?"
        description="Die Person verliert sofort jeden Zugriff auf die Organisation. Historie bleibt erhalten."
        confirmLabel="Deaktivieren"
        confirmVariant="danger"
        cancelLabel="Abbrechen"
        onCancel={() => setConfirmingDeactivation(false)}
        onConfirm={() => {
          setConfirmingDeactivation(false);
          deactivate.mutate(member.userId, { onSuccess: close, onError: fail });
        }}
      />
    </Sheet>
  );
}
