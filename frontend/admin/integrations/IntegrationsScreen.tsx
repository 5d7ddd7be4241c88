// "Integrationen": the organization's connections to outside accounts and, for the active
// workspace, its shared mailbox. Connections are set up outside the application, only listed here.
import { useState } from "react";
import { useActiveWorkspace, usePermission } from "../../data";
import { useAuthSession } from "../../data/session";
import { ImapMailboxCard } from "../../communication/email";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { goBackOr } from "../../ui/app/routing";
import { Dialog, EmptyState, ErrorState, Plug, Spinner, useToast } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { usePagePadding } from "../../ui/theme/breakpoint";
import { MORE_ROUTE } from "../more/moreMenu";
import { ConnectionCard } from "./ConnectionCard";
import { connectedAccountsLabel } from "./integrationLabels";
import { useDisconnectIntegration, useIntegrationConnections } from "./integrationQueries";
import type { IntegrationConnection } from "./types";

const CONTENT_MAX_WIDTH = 720;

export function IntegrationsScreen() {
  const { colors, space } = useTheme();
  const padding = usePagePadding();
  const toast = useToast();
  const { session } = useAuthSession();
  const { data: bootstrap, isPending: bootstrapPending, refetch: refetchBootstrap, activeWorkspace } = useActiveWorkspace(session?.user.id);
  const canManage = usePermission("settings.manage");
  const organizationId = bootstrap?.organization?.id ?? null;
  const connections = useIntegrationConnections(organizationId);
  const disconnect = useDisconnectIntegration(organizationId);
  const [confirming, setConfirming] = useState<IntegrationConnection | null>(null);

  // An account without an organization has no connections to read: its list is empty.
  const list = organizationId ? connections.data : bootstrap ? [] : undefined;
  let body;
  if (bootstrapPending || (organizationId && connections.isPending)) {
    body = (
      <div style={{ flex: 1, display: "flex", alignItems: "center", justifyContent: "center" }}>
        <Spinner color={colors.accent} label="Integrationen werden geladen" />
      </div>
    );
  } else if (!list) {
    // Connections already read stay on screen when reading them again fails.
    const retry = organizationId ? connections.refetch : refetchBootstrap;
    body = <ErrorState description="Integrationen konnten nicht geladen werden." error={connections.error ?? undefined} onRetry={() => void retry()} />;
  } else {
    body = (
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
        <div
          style={{ display: "flex", flexDirection: "column", gap: space.md, maxWidth: CONTENT_MAX_WIDTH, padding, boxSizing: "border-box" }}
        >
          {activeWorkspace && <ImapMailboxCard workspaceId={activeWorkspace.id} canManage={canManage} />}
          {list.length === 0 ? (
            <EmptyState
              icon={Plug}
              title="Noch keine Integrationen"
              description="Verbindungen zu Google oder Microsoft (Kalender) werden über die jeweilige Cloud-Konsole eingerichtet und erscheinen danach hier."
            />
          ) : (
            list.map((connection) => (
              <ConnectionCard
                key={connection.id}
                connection={connection}
                onDisconnect={canManage ? () => setConfirming(connection) : undefined}
              />
            ))
          )}
        </div>
      </div>
    );
  }

  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      <PageHeader
        title="Integrationen"
        subtitle={list ? connectedAccountsLabel(list.length) : undefined}
        onBack={() => goBackOr(MORE_ROUTE)}
        hideWorkspaceSwitcher
      />
      {body}
      <Dialog
        visible={confirming !== null}
        title="Verbindung trennen?"
        description="Synchronisierte Daten (z. B. E-Mails, Kalendertermine) bleiben erhalten, es werden aber keine neuen mehr abgeholt."
        confirmLabel="Trennen"
        confirmVariant="danger"
        cancelLabel="Abbrechen"
        onCancel={() => setConfirming(null)}
        onConfirm={() => {
          if (!confirming) return;
          disconnect.mutate(confirming.id, {
            onError: (error) => toast.show(error.message || "Die Verbindung konnte nicht getrennt werden.", "danger"),
          });
          setConfirming(null);
        }}
      />
    </div>
  );
}
