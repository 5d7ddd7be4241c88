// The gate of the signed-in area (app): session, bootstrap and organization membership.
import { useEffect } from "react";
import { Outlet } from "react-router";
import { useAuthSession, useBootstrap, useSyncWorkspaceSelection } from "../../../backend";
import { registerForPushNotificationsAsync } from "../../../communication/push";
import { ErrorState, Screen } from "../../kit";
import { LoadingScreen } from "../LoadingScreen";
import { Redirect, useSegments } from "../routing";
import { admissionDecision } from "./admission";

// The desktop build has no push service; registration answers "unsupported" and changes nothing.
function usePushRegistration(userId: string | undefined): void {
  useEffect(() => {
    if (userId) void registerForPushNotificationsAsync();
  }, [userId]);
}

export function AdmissionGate() {
  const { session, isLoading } = useAuthSession();
  const segments = useSegments();
  const userId = session?.user.id;
  const bootstrap = useBootstrap(userId);
  useSyncWorkspaceSelection(bootstrap.data);
  usePushRegistration(userId);

  const decision = admissionDecision({
    sessionLoading: isLoading,
    hasSession: Boolean(session),
    bootstrap: bootstrap.data,
    bootstrapFailed: bootstrap.isError,
    segments,
  });
  switch (decision.kind) {
    case "loading":
      return <LoadingScreen />;
    case "redirect":
      return <Redirect href={decision.to} />;
    case "error":
      return (
        <Screen style={{ justifyContent: "center", padding: 24 }}>
          <ErrorState
            description="Deine Konto- und Workspace-Daten konnten nicht geladen werden."
            onRetry={() => void bootstrap.refetch()}
          />
        </Screen>
      );
    case "stack":
      return <Outlet />;
  }
}
