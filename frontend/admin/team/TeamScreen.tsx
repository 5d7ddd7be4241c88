// "Team": every member of the organization with role, workspaces and status, the pending
// invitations, and the ways in for inviting and for changing a member.
import { useMemo, useState, type ReactNode } from "react";
import { failedWithoutData, useActiveWorkspace, usePermission } from "../../data";
import { useAuthSession } from "../../data/session";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { NoAccessState } from "../../ui/app/navigation/SectionStack";
import { goBackOr } from "../../ui/app/routing";
import { Button, Dialog, EmptyState, ErrorState, Spinner, UserPlus, Users, useToast } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { useBreakpoint, usePagePadding } from "../../ui/theme/breakpoint";
import { MORE_ROUTE } from "../settings/SettingsScreen";
import { InviteMemberSheet } from "./InviteMemberSheet";
import { MemberActionsSheet } from "./MemberActionsSheet";
import { MemberList } from "./MemberList";
import { PendingInvitations } from "./PendingInvitations";
import { countLabel } from "./roles";
import { useOrgMembers, usePendingInvitations, useRevokeInvitation } from "./teamQueries";
import type { Invitation } from "./types";

export function TeamScreen() {
  const { colors, space } = useTheme();
  const { isDesktop } = useBreakpoint();
  const padding = usePagePadding();
  const toast = useToast();
  const { session } = useAuthSession();
  const { data: bootstrap, isPending: bootstrapPending } = useActiveWorkspace(session?.user.id);
  const canRead = usePermission("team.read");
  const canInvite = usePermission("team.invite");
  const canManage = usePermission("team.manage_roles");
  const organizationId = bootstrap?.organization?.id ?? null;
  const roles = useMemo(() => bootstrap?.roles ?? [], [bootstrap]);
  const workspaces = useMemo(() => (bootstrap?.workspaces ?? []).map((w) => ({ id: w.id, name: w.name })), [bootstrap]);
  const readable = canRead ? organizationId : null;
  const members = useOrgMembers(readable, workspaces);
  const invitations = usePendingInvitations(readable);
  const revoke = useRevokeInvitation(organizationId);

  const [inviting, setInviting] = useState(false);
  const [selectedUserId, setSelectedUserId] = useState<string | null>(null);
  const [revoking, setRevoking] = useState<Invitation | null>(null);
  const selected = members.data?.find((m) => m.userId === selectedUserId) ?? null;

  const header = (
    <PageHeader
      title="Team"
      subtitle={members.data ? countLabel(members.data.length, "Mitglied", "Mitglieder") : undefined}
      onBack={() => goBackOr(MORE_ROUTE)}
      hideWorkspaceSwitcher
      actions={
        canRead && canInvite && organizationId ? (
          <Button label="Einladen" icon={UserPlus} size="sm" onPress={() => setInviting(true)} />
        ) : undefined
      }
    />
  );

  let body: ReactNode;
  if (bootstrapPending || (canRead && members.isPending)) {
    body = (
      <Centered>
        <Spinner color={colors.accent} label="Team wird geladen" />
      </Centered>
    );
  } else if (!canRead) {
    body = <NoAccessState />;
  } else if (failedWithoutData(members)) {
    body = <ErrorState description="Team-Daten konnten nicht geladen werden." error={members.error} onRetry={() => void members.refetch()} />;
  } else {
    const list = members.data ?? [];
    body = (
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
        <div style={{ display: "flex", flexDirection: "column", gap: space.xl, padding, boxSizing: "border-box", minHeight: "100%" }}>
          {list.length === 0 ? (
            <EmptyState icon={Users} title="Noch keine Mitglieder" description="Lade die ersten Kolleginnen und Kollegen ein." />
          ) : (
            <MemberList
              members={list}
              roles={roles}
              selfId={session?.user.id}
              isDesktop={isDesktop}
              onOpen={canManage ? (m) => setSelectedUserId(m.userId) : undefined}
            />
          )}
          {invitations.data && invitations.data.length > 0 && (
            <PendingInvitations invitations={invitations.data} onRevoke={canInvite ? setRevoking : undefined} />
          )}
        </div>
      </div>
    );
  }

  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      {header}
      {body}
      {organizationId && (
        <InviteMemberSheet
          visible={inviting}
          organizationId={organizationId}
          roles={roles}
          workspaces={workspaces}
          organizationName={bootstrap?.organization?.name ?? null}
          inviterEmail={session?.user.email ?? null}
          onDone={() => void invitations.refetch()}
          onClose={() => setInviting(false)}
        />
      )}
      <MemberActionsSheet
        key={selectedUserId ?? ""}
        visible={selected !== null}
        organizationId={organizationId}
        member={selected}
        roles={roles}
        isSelf={selected !== null && selected.userId === session?.user.id}
        onClose={() => setSelectedUserId(null)}
      />
      <Dialog
        visible={revoking !== null}
        title={`Einladung an ${revoking?.email ?? ""} zurückziehen?`}
        description="Der Code wird damit unbrauchbar."
        confirmLabel="Zurückziehen"
        confirmVariant="danger"
        cancelLabel="Abbrechen"
        onCancel={() => setRevoking(null)}
        onConfirm={() => {
          if (!revoking) return;
          // A refusal has no place on the screen, so it comes as a toast.
          revoke.mutate(revoking.id, { onError: (error) => toast.show(failureMessage(error), "danger") });
          setRevoking(null);
        }}
      />
    </div>
  );
}

function failureMessage(error: unknown): string {
  return error instanceof Error && error.message ? error.message : "Die Einladung konnte nicht zurückgezogen werden.";
}

function Centered({ children }: { children: ReactNode }) {
  return <div style={{ flex: 1, display: "flex", alignItems: "center", justifyContent: "center" }}>{children}</div>;
}
